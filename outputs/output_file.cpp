/*
 * Gathers small writes in a buffer, sends large ones straight on and remembers the first failure,
 * so that writers need not check anything. A file is started by Create or CreateStandardOutput,
 * filled by Write and ended by Commit or Finish; text still in the buffer reaches the file only
 * through the flush these two begin with.
 */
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
    written = 0;
    return file.Create(path);
}

bool OutputFile::CreateStandardOutput()
{
    buffer.clear();
    buffer.reserve(kBufferBytes);
    failed = false;
    written = 0;
    return file.CreateOnStream(STDOUT_FILENO, "standard output");
}

bool OutputFile::Send(std::string_view text)
{
    // Cleared first, so that a short write that sets no errno is reported as EIO and not as some
    // older error.
    errno = 0;
    if (fwrite(text.data(), 1, text.size(), file.File()) == text.size()) return true;
    file.Fail(errno ? errno : EIO, file.TargetPath(), false);
    return false;
}

void OutputFile::Write(std::string_view text)
{
    if (failed || !file.IsOpen()) return;
    // What waits in the buffer goes first, which keeps the text in order. With 60000 bytes
    // waiting, 6000 more would pass 65536: the buffer is sent and the 6000 start a new one. A
    // piece of 8192 or more skips the buffer.
    if (buffer.size() + text.size() > kBufferBytes || text.size() >= kDirectBytes) {
        Flush();
        if (text.size() >= kDirectBytes) {
            if (!failed && !Send(text)) failed = true;
            written += text.size();
            file.Written(written);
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
    file.Written(written);
}

bool OutputFile::Commit()
{
    Flush();
    if (failed) {
        file.Discard();
        return false;
    }
    return file.Commit();
}

bool OutputFile::Finish(Platform::OutputSet& set, const std::string& path, const std::string& what)
{
    Flush();
    if (failed) {
        file.Discard();
        return false;
    }
    // A stream has no temporary file to put in place, so the set gets nothing.
    if (file.IsStream()) return file.Finish();
    if (!file.Finish()) return false;
    // The set takes the file over here; this object needs a new Create before it can write again.
    set.Add(std::move(file), path, what);
    return true;
}

}  // namespace Rozideve
