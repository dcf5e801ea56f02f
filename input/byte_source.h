#pragma once
// The input byte stream the sequence reader works on: single-byte reads, a
// one-byte look-ahead, an absolute seek, and ended/failed states. Reads a file
// through a large buffer, or bytes held in memory (tests, fuzzing). Get() and
// Peek() are inline: the reader calls them once per input byte.
//
// Input conventions:
// - The path `-` is standard input (a pipe, a terminal or a redirected file);
//   it is read, never closed. A file named `-` is opened as `./-`.
// - Input compressed with gzip (bgzip too), xz, bzip2 or zstd is recognised
//   by its first bytes, whatever the file is called, and read decompressed:
//   every offset, Get and Seek counts decompressed bytes. The bytes in memory
//   are recognised the same way. Data the decoder refuses, or that ends inside
//   a compressed stream, fails the source with Problem() saying why; the bytes
//   decoded before it may still be read, but Failed() is then true.
// - Anything else is read as it is, byte for byte.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Rozideve {

class InputDecoder;

class ByteSource {
public:
    static constexpr int kEnd = -1;

    ByteSource();
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // The path that stands for standard input.
    static constexpr const char* kStandardInput = "-";

    // Opens a file (or standard input, see above) for reading, and reads its
    // first bytes to tell whether it is compressed. False when it cannot be
    // opened for reading (missing, no access, a folder) or those bytes cannot
    // be read; Problem() then says why.
    bool Open(const std::string& path);
    // Reads from `bytes` instead of a file.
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
    // Forward moves on a pipe read and drop bytes; compressed input decodes up
    // to the offset, and back before its buffer decodes again from the start,
    // which a pipe cannot give twice.
    bool Seek(uint64_t offset);

    // For progress: how far into the input the reading is, and the input's
    // whole size (0 when it is not known in advance, as for a pipe), both in
    // bytes as they lie in the file. For compressed input these are the
    // compressed bytes handed to the decoder so far (a buffer ahead of the
    // reading) and the compressed file's size, so that progress moves with
    // the file.
    uint64_t BytesTaken() const
    {
        return decoder ? packedTaken : bufferStart + static_cast<uint64_t>(cursor - buffer.data());
    }
    uint64_t TotalBytes() const { return totalBytes; }
    // The read position in the bytes the reader sees (decompressed ones), as
    // Seek takes it.
    uint64_t Offset() const { return bufferStart + static_cast<uint64_t>(cursor - buffer.data()); }

    // True when `path` names the file being read: the same device and inode,
    // through any name or link. False for bytes in memory, and when `path`
    // names nothing.
    bool SameFileAs(const std::string& path) const;

    bool Ended() const { return ended; }
    bool Failed() const { return failed; }
    // Why Open or a read failed, in the system's words ("No such file or
    // directory") or the decoder's ("gzip data is damaged: incorrect data
    // check"); empty when nothing failed.
    const std::string& Problem() const { return problem; }
    // The input for messages: the path given to Open, "standard input" for
    // `-`, empty for bytes in memory.
    const std::string& Name() const { return name; }
    void ClearEnded() { ended = false; }

private:
    // Loads the next chunk; false (with ended or failed set) when there is none.
    bool Refill();
    // Refill for compressed input: decodes into the buffer until it is full
    // or the input ends.
    bool RefillDecoded();
    // Reads the next piece of compressed input; false on a read error.
    bool ReadPacked();
    // Reads the first bytes of a file and chooses between plain and a decoder.
    bool ReadHead();
    // Seek forward by reading and dropping.
    bool SkipTo(uint64_t offset);
    // Compressed input: back to decoding from its first byte; false on a pipe.
    bool Rewind();

    const uint8_t* cursor = nullptr;
    const uint8_t* limit = nullptr;
    bool ended = false;
    bool failed = false;
    bool inMemory = false;
    int fd = -1;
    bool ownsFd = false;       // not for standard input
    uint64_t bufferStart = 0;  // offset of buffer[0] in the bytes the reader sees
    uint64_t totalBytes = 0;
    std::vector<uint8_t> buffer;
    std::string problem;
    std::string name;

    // Compressed input: the decoder, and compressed bytes read ahead of it
    // (all of them for bytes in memory).
    std::unique_ptr<InputDecoder> decoder;
    std::vector<uint8_t> packed;
    size_t packedPos = 0;
    size_t packedEnd = 0;
    bool packedEnded = false;  // nothing follows packed[packedEnd]
    bool decoderDone = false;  // the last stream has been written out
    uint64_t packedTaken = 0;
};

}  // namespace Rozideve
