#include "cli/console_messages.h"

#include <string>

namespace Rozideve {

ConsoleMessages::ConsoleMessages(std::FILE* stream, bool showProgress, std::FILE* summaryStream)
    : out(stream), progress(showProgress), summaryOut(summaryStream)
{
}

ConsoleMessages::~ConsoleMessages()
{
    EndProgressLine();
}

void ConsoleMessages::EndProgressLine()
{
    if (progressLineOpen) {
        std::fputs("\r\033[K", out);
        progressLineOpen = false;
    }
}

void ConsoleMessages::ShowMessage(MessageOwner, const std::string& text, const std::string& title,
                                  MessageIcon)
{
    EndProgressLine();
    // Further lines of the text are indented under the first. The message
    // goes out in one write: stderr is unbuffered, and batch jobs running side
    // by side would otherwise mix their messages letter by letter.
    std::string line = title + ": ";
    for (char c : text) {
        line += c;
        if (c == '\n') line += "  ";
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

void ConsoleMessages::SetStatusText(const std::string& text)
{
    if (!progress) return;
    std::fprintf(out, "\r\033[K%s", text.c_str());
    std::fflush(out);
    progressLineOpen = true;
}

void ConsoleMessages::ReportSummary(const ConversionSummary& summary)
{
    EndProgressLine();
    const std::string line = SummaryLine(summary) + "\n";
    std::fwrite(line.data(), 1, line.size(), summaryOut);
    std::fflush(summaryOut);
}

}  // namespace Rozideve
