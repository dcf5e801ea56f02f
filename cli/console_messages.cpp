#include "cli/console_messages.h"

namespace Rozideve {

ConsoleMessages::ConsoleMessages(std::FILE* stream, bool showProgress) : out(stream), progress(showProgress) {}

ConsoleMessages::~ConsoleMessages() { EndProgressLine(); }

void ConsoleMessages::EndProgressLine()
{
    if (progressLineOpen) {
        std::fputs("\r\033[K", out);
        progressLineOpen = false;
    }
}

void ConsoleMessages::ShowMessage(MessageOwner, const std::string& text, const std::string& title, MessageIcon)
{
    EndProgressLine();
    std::fprintf(out, "%s: ", title.c_str());
    // Further lines of the text are indented under the first.
    for (char c : text) {
        std::fputc(c, out);
        if (c == '\n') std::fputs("  ", out);
    }
    std::fputc('\n', out);
    std::fflush(out);
}

void ConsoleMessages::SetStatusText(const std::string& text)
{
    if (!progress) return;
    std::fprintf(out, "\r\033[K%s", text.c_str());
    std::fflush(out);
    progressLineOpen = true;
}

}  // namespace Rozideve
