#include "cli/console_messages.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace Rozideve {

bool WriteAndFlush(std::FILE* stream, std::string_view text, StreamFailure& failure)
{
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // A buffered stream fails only here, as the flush hands the text on.
    const bool flushed = written && std::fflush(stream) == 0;
    if (flushed) return true;
    if (!failure.stream) failure = {stream, errno ? errno : EIO};
    return false;
}

int StatusAfterOutput(const std::string& program, StreamFailure failure, int status)
{
    if (!failure.stream) {
        // Whatever went out past the checks above, and what exit would flush.
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            failure = {stdout, errno ? errno : EIO};
        else if (std::ferror(stderr))
            failure = {stderr, EIO};
    }
    if (!failure.stream) return status;
    std::fprintf(stderr, "%s: cannot write to %s: %s\n", program.c_str(),
                 failure.stream == stdout ? "standard output" : "standard error",
                 std::strerror(failure.error));
    return status == 0 ? 1 : status;
}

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
        WriteAndFlush(out, "\r\033[K", failure);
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
    WriteAndFlush(out, line, failure);
}

void ConsoleMessages::SetStatusText(const std::string& text)
{
    if (!progress) return;
    WriteAndFlush(out, "\r\033[K" + text, failure);
    progressLineOpen = true;
}

void ConsoleMessages::ReportSummary(const ConversionSummary& summary)
{
    EndProgressLine();
    WriteAndFlush(summaryOut, SummaryLine(summary) + "\n", failure);
}

}  // namespace Rozideve
