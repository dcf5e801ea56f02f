/*
 * Gives a method's short word; anything but MedianJoining is "msn".
 */
#include "network/haplotype_network.h"

namespace Rozideve {

const char* NetworkMethodWord(NetworkMethod method)
{
    return method == NetworkMethod::MedianJoining ? "mjn" : "msn";
}

}  // namespace Rozideve
