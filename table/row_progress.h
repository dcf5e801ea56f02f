#pragma once
// The share of rows a writer has written, for the progress bar, and whether
// the user asked it to stop.

#include <cstddef>

#include "messages/message_service.h"

namespace Rozideve {

class RowProgress {
public:
    RowProgress(MessageService& messages, size_t totalRows) : messages(messages), total(totalRows)
    {
        messages.SetProgress(0);
    }
    // After row `done` of the total: false when the user asked to stop.
    bool Done(size_t done)
    {
        if (total > 0 && done * 100 / total != shown) {
            shown = done * 100 / total;
            messages.SetProgress(static_cast<double>(done) / static_cast<double>(total));
        }
        if ((done & 63) == 0 || done == total) stopped = messages.StopRequested();
        return !stopped;
    }
    bool Stopped() const { return stopped; }

private:
    MessageService& messages;
    size_t total;
    size_t shown = 0;
    bool stopped = false;
};

}  // namespace Rozideve
