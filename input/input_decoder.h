#pragma once
// Decoders of compressed input: gzip, xz, bzip2 and zstd, each in its own
// file behind one interface, so that ByteSource reads a compressed FASTA file
// as it reads a plain one.
//
// Contract:
// - DetectCompression names the format whose magic number starts the input:
//   gzip 1F 8B, xz FD 37 7A 58 5A 00, bzip2 "BZh" and a block size digit 1-9,
//   zstd 28 B5 2F FD. Anything else, and a head shorter than the magic it
//   starts like, is plain input. File names play no part.
// - A decoder is fed the compressed bytes piece by piece as they are read and
//   writes the decompressed bytes into the caller's buffer, without a copy of
//   its own. Streams written one after another (gzip members as bgzip writes
//   them, xz streams, bzip2 streams, zstd frames) decode as one: their bytes
//   follow each other. Bytes after the last stream that do not start another
//   one are damage, as is data the library finds corrupt.
// - Decode(in, out, inputEnds) takes bytes from `in` and makes bytes into
//   `out` (never empty), and says how many of each. While it returns Going it
//   has taken or made at least one byte, or it has taken all of `in` and
//   wants more. With `inputEnds` (no byte follows `in`) it returns Finished
//   once all of `in` is taken and the last stream ended and is fully written
//   out, Truncated when the input ends inside a stream. Damaged means the
//   library refused the data: Problem() says how, in a sentence that names
//   the format. A step that finishes or fails may still have made bytes.
// - Restart makes a decoder ready for the same input from its first byte.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Rozideve {

enum class Compression { None, Gzip, Xz, Bzip2, Zstd };

// The longest magic number: DetectCompression needs this many bytes to tell,
// unless the input is shorter.
inline constexpr size_t kLongestMagic = 6;

Compression DetectCompression(const uint8_t* head, size_t size);

class InputDecoder {
public:
    enum class Status { Going, Finished, Truncated, Damaged };
    struct Step {
        size_t taken = 0;
        size_t made = 0;
        Status status = Status::Going;
    };

    virtual ~InputDecoder() = default;
    virtual Step Decode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, bool inputEnds) = 0;
    virtual void Restart() = 0;
    // The format's name as users know it, for messages: "gzip".
    virtual const char* Name() const = 0;
    const std::string& Problem() const { return problem; }

protected:
    // "gzip data is damaged: <the library's reason>"
    void SetDamaged(const std::string& reason)
    {
        problem = std::string(Name()) + " data is damaged: " + reason;
    }
    // Bytes after a complete stream that do not start another: the libraries
    // would only say that they do not start one.
    void SetTrailingBytes() { SetDamaged("other bytes follow the end of the compressed data"); }

    std::string problem;
};

// A decoder for `format` (not None).
std::unique_ptr<InputDecoder> MakeInputDecoder(Compression format);

// One per format, each in its own file.
std::unique_ptr<InputDecoder> MakeGzipDecoder();
std::unique_ptr<InputDecoder> MakeXzDecoder();
std::unique_ptr<InputDecoder> MakeBzip2Decoder();
std::unique_ptr<InputDecoder> MakeZstdDecoder();

}  // namespace Rozideve
