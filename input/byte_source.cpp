#include "input/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "input/input_decoder.h"

namespace Rozideve {

namespace {
// Large enough that the read(2) calls cost nothing next to the per-byte work;
// the same for the compressed bytes, so that each decoder call runs long.
constexpr size_t kBufferSize = size_t{1} << 20;

// read(2), taken up again when a signal interrupted it: the bytes read, 0 at
// the end of the input, -1 on an error (errno says which).
ssize_t ReadAgainAfterSignals(int fd, uint8_t* data, size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd, data, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}
}  // namespace

ByteSource::ByteSource() = default;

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
    const bool standardInput = path == kStandardInput;
    const int handle = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        problem = std::strerror(errno);
        return false;
    }
    // open(2) happily opens a folder for reading; only read(2) would fail.
    struct stat info {};
    if (::fstat(handle, &info) != 0 || S_ISDIR(info.st_mode)) {
        problem = std::strerror(S_ISDIR(info.st_mode) ? EISDIR : errno);
        if (!standardInput) ::close(handle);
        return false;
    }
    fd = handle;
    ownsFd = !standardInput;
    name = standardInput ? "standard input" : path;
    if (S_ISREG(info.st_mode)) totalBytes = static_cast<uint64_t>(info.st_size);
    buffer.resize(kBufferSize);
    cursor = limit = buffer.data();
    if (ReadHead()) return true;
    const std::string why = problem;
    Close();
    problem = why;
    return false;
}

bool ByteSource::ReadHead()
{
    // A pipe may give fewer bytes per read than a magic number has.
    size_t got = 0;
    while (got < kLongestMagic) {
        const ssize_t n = ReadAgainAfterSignals(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0) {
            problem = std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    const Compression format = DetectCompression(buffer.data(), got);
    if (format == Compression::None) {
        limit = buffer.data() + got;
        return true;
    }
    decoder = MakeInputDecoder(format);
    packed.resize(kBufferSize);
    std::memcpy(packed.data(), buffer.data(), got);
    packedEnd = got;
    return true;
}

void ByteSource::OpenMemory(std::string bytes)
{
    Close();
    inMemory = true;
    totalBytes = bytes.size();
    const Compression format =
        DetectCompression(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (format == Compression::None) {
        buffer.assign(bytes.begin(), bytes.end());
        cursor = buffer.data();
        limit = buffer.data() + buffer.size();
        return;
    }
    decoder = MakeInputDecoder(format);
    packed.assign(bytes.begin(), bytes.end());
    packedEnd = packed.size();
    packedEnded = true;
    buffer.resize(kBufferSize);
    cursor = limit = buffer.data();
}

void ByteSource::Close()
{
    if (fd >= 0 && ownsFd) ::close(fd);
    fd = -1;
    ownsFd = false;
    inMemory = false;
    ended = false;
    failed = false;
    bufferStart = 0;
    totalBytes = 0;
    problem.clear();
    name.clear();
    buffer.clear();
    buffer.shrink_to_fit();
    cursor = limit = nullptr;
    decoder.reset();
    packed.clear();
    packed.shrink_to_fit();
    packedPos = packedEnd = 0;
    packedEnded = false;
    decoderDone = false;
    packedTaken = 0;
}

bool ByteSource::Refill()
{
    if (failed) return false;
    if (decoder) return RefillDecoded();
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
    const ssize_t got = ReadAgainAfterSignals(fd, buffer.data(), buffer.size());
    if (got > 0) {
        limit = buffer.data() + got;
        return true;
    }
    if (got == 0) {
        ended = true;
        return false;
    }
    problem = std::strerror(errno);
    failed = true;
    return false;
}

bool ByteSource::ReadPacked()
{
    // Bytes in memory are all in packed from the start.
    if (fd < 0) {
        packedEnded = true;
        return true;
    }
    packedPos = packedEnd = 0;
    const ssize_t got = ReadAgainAfterSignals(fd, packed.data(), packed.size());
    if (got < 0) {
        problem = std::strerror(errno);
        failed = true;
        return false;
    }
    packedEnd = static_cast<size_t>(got);
    packedEnded = got == 0;
    return true;
}

bool ByteSource::RefillDecoded()
{
    bufferStart += static_cast<uint64_t>(limit - buffer.data());
    size_t made = 0;
    while (!decoderDone && !failed && made < buffer.size()) {
        if (packedPos == packedEnd && !packedEnded && !ReadPacked()) break;
        const size_t available = packedEnd - packedPos;
        const InputDecoder::Step step = decoder->Decode(
            packed.data() + packedPos, available, buffer.data() + made, buffer.size() - made, packedEnded);
        packedPos += step.taken;
        packedTaken += step.taken;
        made += step.made;
        switch (step.status) {
            case InputDecoder::Status::Going:
                // A decoder that neither takes nor makes a byte from what it
                // has would keep this loop going for ever.
                if (step.taken == 0 && step.made == 0 && (available > 0 || packedEnded)) {
                    problem = std::string(decoder->Name()) + " data is damaged: the decoder stopped";
                    failed = true;
                }
                break;
            case InputDecoder::Status::Finished:
                decoderDone = true;
                break;
            case InputDecoder::Status::Truncated:
                problem =
                    std::string("the ") + decoder->Name() + " data ends too early: the file is incomplete";
                failed = true;
                break;
            case InputDecoder::Status::Damaged:
                problem = decoder->Problem();
                failed = true;
                break;
        }
    }
    // Bytes decoded before a failure are still read; Failed() tells.
    cursor = buffer.data();
    limit = buffer.data() + made;
    if (made > 0) return true;
    if (!failed) ended = true;
    return false;
}

bool ByteSource::SkipTo(uint64_t offset)
{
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

bool ByteSource::Rewind()
{
    if (fd >= 0) {
        if (::lseek(fd, 0, SEEK_SET) < 0) return false;
        packedEnd = 0;
        packedEnded = false;
    }
    packedPos = 0;
    packedTaken = 0;
    decoder->Restart();
    decoderDone = false;
    bufferStart = 0;
    cursor = limit = buffer.data();
    return true;
}

bool ByteSource::Seek(uint64_t offset)
{
    if (!IsOpen() || (decoder && failed)) {
        failed = true;
        return false;
    }
    // Like a stream seek, a successful move clears the end of input; a seek
    // past the end succeeds and the next read reports the end.
    if (inMemory && !decoder) {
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
    if (decoder) {
        // Decompressed offsets can only be reached by decoding up to them.
        if (offset < bufferStart && !Rewind()) {
            failed = true;
            return false;
        }
        return SkipTo(offset);
    }
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        // A pipe cannot seek, but moving forward is reading and dropping.
        if (errno == ESPIPE && offset >= bufferStart + buffered) return SkipTo(offset);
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
