#include "outputs/output_file.h"

#include <cerrno>
#include <cstdio>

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

void OutputFile::Write(std::string_view text)
{
    if (failed || !file.IsOpen()) return;
    if (buffer.size() + text.size() > kBufferBytes || text.size() >= kDirectBytes) {
        Flush();
        if (text.size() >= kDirectBytes) {
            errno = 0;
            if (!failed && fwrite(text.data(), 1, text.size(), file.File()) != text.size()) {
                file.Fail(errno ? errno : EIO, file.TargetPath(), false);
                failed = true;
            }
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
    errno = 0;
    if (fwrite(buffer.data(), 1, buffer.size(), file.File()) != buffer.size()) {
        file.Fail(errno ? errno : EIO, file.TargetPath(), false);
        failed = true;
    }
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

}  // namespace Rozideve
