#include "outputs/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace Rozideve {

namespace {

// Writes go out in pieces of about this size; small writes gather first.
constexpr size_t kBufferBytes = size_t{1} << 16;
// A piece at least this large (a row of sequence) goes straight to the file,
// without a copy into the buffer.
constexpr size_t kDirectBytes = size_t{1} << 13;

}  // namespace

bool OutputFile::Create(const std::string& path)
{
    buffer.clear();
    buffer.reserve(kBufferBytes);
    failed = false;
    standardOutput = false;
    written = 0;
    return file.Create(path);
}

void OutputFile::CreateStandardOutput()
{
    file.Discard();
    buffer.clear();
    buffer.reserve(kBufferBytes);
    failed = false;
    standardOutput = true;
    written = 0;
}

bool OutputFile::Send(std::string_view text)
{
    if (!standardOutput) {
        errno = 0;
        if (fwrite(text.data(), 1, text.size(), file.File()) == text.size()) return true;
        file.Fail(errno ? errno : EIO, file.TargetPath(), false);
        return false;
    }
    while (!text.empty()) {
        const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file.Fail(n < 0 ? errno : EIO, "standard output", false);
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void OutputFile::Write(std::string_view text)
{
    if (failed || (!standardOutput && !file.IsOpen())) return;
    if (buffer.size() + text.size() > kBufferBytes || text.size() >= kDirectBytes) {
        Flush();
        if (text.size() >= kDirectBytes) {
            if (!failed && !Send(text)) failed = true;
            written += text.size();
            if (!standardOutput) file.Written(written);
            return;
        }
    }
    buffer.append(text);
}

void OutputFile::Flush()
{
    if (failed || buffer.empty()) return;
    if (!Send(buffer)) failed = true;
    written += buffer.size();
    buffer.clear();
    if (!standardOutput) file.Written(written);
}

bool OutputFile::Commit()
{
    Flush();
    if (failed) {
        file.Discard();
        return false;
    }
    return standardOutput || file.Commit();
}

bool OutputFile::Finish(Platform::OutputSet& set, const std::string& path, const std::string& what)
{
    Flush();
    if (failed) {
        file.Discard();
        return false;
    }
    if (standardOutput) return true;
    if (!file.Finish()) return false;
    set.Add(std::move(file), path, what);
    return true;
}

}  // namespace Rozideve
