#pragma once
// The input byte stream the sequence reader works on: single-byte reads, a
// one-byte look-ahead, an absolute seek, and ended/failed states. Reads a file
// through a large buffer, or bytes held in memory (tests, fuzzing). Get() and
// Peek() are inline: the reader calls them once per input byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Rozideve {

class ByteSource {
public:
    static constexpr int kEnd = -1;

    ByteSource() = default;
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Opens a file for reading. False when it cannot be opened for reading
    // (missing, no access, a folder); Problem() then says why.
    bool Open(const std::string& path);
    // Reads from a copy of `bytes` instead of a file.
    void OpenMemory(std::string bytes);
    void Close();
    bool IsOpen() const { return fd >= 0 || inMemory; }

    // The next byte (0..255), or kEnd at the end of the input (which sets the
    // ended state) or after a failure.
    int Get()
    {
        if (cursor == limit && !Refill()) return kEnd;
        return *cursor++;
    }
    // The next byte without taking it; kEnd at the end (sets the ended state).
    int Peek()
    {
        if (cursor == limit && !Refill()) return kEnd;
        return *cursor;
    }
    // How many bytes are buffered from the read position on, loading more
    // when none are; 0 at the end of the input (setting the ended state, as
    // Get would). Data() points at them and Skip(n) takes n of them, so a
    // reader can scan runs of bytes instead of taking them one by one.
    size_t Buffered()
    {
        if (cursor == limit && !Refill()) return 0;
        return static_cast<size_t>(limit - cursor);
    }
    const uint8_t* Data() const { return cursor; }
    void Skip(size_t n) { cursor += n; }
    // Moves to an absolute offset; on failure marks the stream failed and returns false.
    bool Seek(uint64_t offset);

    // For progress: how far into the input the reading is, and the input's
    // whole size (0 when it is not known in advance, as for a pipe), both in
    // bytes as they lie in the file.
    uint64_t BytesTaken() const { return bufferStart + static_cast<uint64_t>(cursor - buffer.data()); }
    uint64_t TotalBytes() const { return totalBytes; }

    // True when `path` names the file being read: the same device and inode,
    // through any name or link. False for bytes in memory, and when `path`
    // names nothing.
    bool SameFileAs(const std::string& path) const;

    bool Ended() const { return ended; }
    bool Failed() const { return failed; }
    // Why Open or a read failed, in the system's words ("No such file or
    // directory"); empty when nothing failed.
    const std::string& Problem() const { return problem; }
    void ClearEnded() { ended = false; }

private:
    // Loads the next chunk; false (with ended or failed set) when there is none.
    bool Refill();

    const uint8_t* cursor = nullptr;
    const uint8_t* limit = nullptr;
    bool ended = false;
    bool failed = false;
    bool inMemory = false;
    int fd = -1;
    uint64_t bufferStart = 0;  // file offset of buffer[0]
    uint64_t totalBytes = 0;
    std::vector<uint8_t> buffer;
    std::string problem;
};

}  // namespace Rozideve
