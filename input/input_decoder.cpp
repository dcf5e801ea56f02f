/*
 * Tells a compressed format from the input's first bytes and builds the decoder for it. The result
 * of DetectCompression goes to MakeInputDecoder, which gives the caller a new decoder to own, or
 * null for None.
 */
#include "input/input_decoder.h"

#include <cstring>

namespace Rozideve {

namespace {

constexpr uint8_t kGzip[] = {0x1F, 0x8B};
constexpr uint8_t kXz[] = {0xFD, '7', 'z', 'X', 'Z', 0x00};
constexpr uint8_t kBzip2[] = {'B', 'Z', 'h'};
constexpr uint8_t kZstd[] = {0x28, 0xB5, 0x2F, 0xFD};
// Ties the header's constant to the table: a head shorter than the longest magic could not match
// it.
static_assert(sizeof kXz == kLongestMagic);

template <size_t N>
bool StartsWith(const uint8_t* head, size_t size, const uint8_t (&magic)[N])
{
    // The size is tested first, so memcmp does not read past a short head.
    return size >= N && std::memcmp(head, magic, N) == 0;
}

}  // namespace

Compression DetectCompression(const uint8_t* head, size_t size)
{
    if (StartsWith(head, size, kGzip)) return Compression::Gzip;
    if (StartsWith(head, size, kXz)) return Compression::Xz;
    // "BZh" alone could begin a text; the block size digit makes it bzip2.
    if (StartsWith(head, size, kBzip2) && size > sizeof kBzip2 && head[3] >= '1' && head[3] <= '9') {
        return Compression::Bzip2;
    }
    if (StartsWith(head, size, kZstd)) return Compression::Zstd;
    return Compression::None;
}

std::unique_ptr<InputDecoder> MakeInputDecoder(Compression format)
{
    switch (format) {
        case Compression::Gzip:
            return MakeGzipDecoder();
        case Compression::Xz:
            return MakeXzDecoder();
        case Compression::Bzip2:
            return MakeBzip2Decoder();
        case Compression::Zstd:
            return MakeZstdDecoder();
        case Compression::None:
            break;
    }
    return nullptr;
}

}  // namespace Rozideve
