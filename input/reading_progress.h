#pragma once
// How far the reading of a conversion's input is, for the user, and whether
// the user wants it to stop. Checked once per record; it looks at the input's
// position only, and tells the message service again only after another
// hundredth of the input (at most 256 KB, which is also the step when the
// input's size is not known).

#include <cstdint>

#include "input/byte_source.h"
#include "messages/message_service.h"

namespace Rozideve {

class ReadingProgress {
public:
    // Tells `messages` that nothing is read yet, when the input's size is known.
    ReadingProgress(const ByteSource& input, MessageService& messages);

    // False once the user has asked the run to stop.
    bool Check() { return input.BytesTaken() < nextCheck || Report(); }

private:
    bool Report();

    const ByteSource& input;
    MessageService& messages;
    uint64_t step;
    uint64_t nextCheck;
};

}  // namespace Rozideve
