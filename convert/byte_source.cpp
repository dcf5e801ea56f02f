#include "convert/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Rozideve {

namespace {
// Large enough that the read(2) calls cost nothing next to the per-byte work.
constexpr size_t kBufferSize = size_t{1} << 20;
}  // namespace

ByteSource::~ByteSource()
{
    Close();
}

bool ByteSource::Open(const std::string& path)
{
    Close();
    if (path.empty()) {
        problem = std::strerror(ENOENT);
        return false;
    }
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        problem = std::strerror(errno);
        return false;
    }
    // open(2) happily opens a folder for reading; only read(2) would fail.
    struct stat info {};
    if (::fstat(handle, &info) != 0 || S_ISDIR(info.st_mode)) {
        problem = std::strerror(S_ISDIR(info.st_mode) ? EISDIR : errno);
        ::close(handle);
        return false;
    }
    fd = handle;
    if (S_ISREG(info.st_mode)) totalBytes = static_cast<uint64_t>(info.st_size);
    buffer.resize(kBufferSize);
    cursor = limit = buffer.data();
    return true;
}

void ByteSource::OpenMemory(std::string bytes)
{
    Close();
    buffer.assign(bytes.begin(), bytes.end());
    inMemory = true;
    totalBytes = buffer.size();
    cursor = buffer.data();
    limit = buffer.data() + buffer.size();
}

void ByteSource::Close()
{
    if (fd >= 0) ::close(fd);
    fd = -1;
    inMemory = false;
    ended = false;
    failed = false;
    bufferStart = 0;
    totalBytes = 0;
    problem.clear();
    buffer.clear();
    buffer.shrink_to_fit();
    cursor = limit = nullptr;
}

bool ByteSource::Refill()
{
    if (failed) return false;
    if (fd < 0) {
        // Memory mode has nothing beyond its one buffer; a closed source has nothing at all.
        if (inMemory) {
            ended = true;
        } else {
            failed = true;
        }
        return false;
    }
    bufferStart += static_cast<uint64_t>(limit - buffer.data());
    cursor = limit = buffer.data();
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got > 0) {
            limit = buffer.data() + got;
            return true;
        }
        if (got == 0) {
            ended = true;
            return false;
        }
        if (errno != EINTR) {
            problem = std::strerror(errno);
            failed = true;
            return false;
        }
    }
}

bool ByteSource::Seek(uint64_t offset)
{
    if (!IsOpen()) {
        failed = true;
        return false;
    }
    // Like a stream seek, a successful move clears the end of input; a seek
    // past the end succeeds and the next read reports the end.
    if (inMemory) {
        const uint64_t size = buffer.size();
        cursor = buffer.data() + (offset < size ? offset : size);
        ended = false;
        return true;
    }
    const uint64_t buffered = static_cast<uint64_t>(limit - buffer.data());
    if (offset >= bufferStart && offset - bufferStart <= buffered) {
        cursor = buffer.data() + (offset - bufferStart);
        ended = false;
        return true;
    }
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        // A pipe cannot seek, but moving forward is reading and dropping.
        if (errno == ESPIPE && offset >= bufferStart + buffered) {
            cursor = limit;
            while (bufferStart + static_cast<uint64_t>(limit - buffer.data()) < offset) {
                if (!Refill()) {
                    if (failed) return false;
                    ended = false;
                    return true;
                }
            }
            cursor = buffer.data() + (offset - bufferStart);
            ended = false;
            return true;
        }
        failed = true;
        return false;
    }
    bufferStart = offset;
    cursor = limit = buffer.data();
    ended = false;
    return true;
}

bool ByteSource::SameFileAs(const std::string& path) const
{
    struct stat reading {
    }, named{};
    if (fd < 0 || path.empty() || ::fstat(fd, &reading) != 0 || ::stat(path.c_str(), &named) != 0)
        return false;
    return reading.st_dev == named.st_dev && reading.st_ino == named.st_ino;
}

}  // namespace Rozideve
