/*
 * Gives a skip reason's output words, or an empty text when none matches.
 */
#include "haplotypes/record_log.h"

namespace Rozideve {

std::string_view SkipReasonText(SkipReason reason)
{
    switch (reason) {
        case SkipReason::EmptySequence:
            return "empty sequence";
    }
    return "";
}

}  // namespace Rozideve
