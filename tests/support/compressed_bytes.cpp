/*
 * Turns test data into gzip, xz, bzip2 or zstd bytes in memory. Each helper sizes its output by
 * the worst case for its format, compresses in one call and then cuts the string to the length the
 * encoder reports. An encoder that fails makes the helper throw, so a test cannot go on with
 * truncated data. Compressed picks the helper, and CompressedInPieces calls it once per piece and
 * joins the results.
 */
#include "tests/support/compressed_bytes.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <stdexcept>

namespace rozideve_test {

namespace {

std::string Gzip(std::string_view bytes)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // The bound depends on the stream's settings, so it is asked for after deflateInit2. It leaves
    // room for a single deflate call with Z_FINISH.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // Ends the stream before the result is checked, so that the throw below does not leak its
    // state.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

std::string Xz(std::string_view bytes)
{
    std::string out(lzma_stream_buffer_bound(bytes.size()), '\0');
    // The write position in the output: encoding starts there and moves it to the end of the data.
    size_t size = 0;
    // Preset 1: the fixtures are small, and the decoder is the same for all.
    if (lzma_easy_buffer_encode(1, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                                bytes.size(), reinterpret_cast<uint8_t*>(out.data()), &size,
                                out.size()) != LZMA_OK) {
        throw std::runtime_error("lzma_easy_buffer_encode failed");
    }
    out.resize(size);
    return out;
}

std::string Bzip2(std::string_view bytes)
{
    // bzip2's own bound: 1 % more and 600 bytes.
    unsigned size = static_cast<unsigned>(bytes.size() + bytes.size() / 100 + 600);
    std::string out(size, '\0');
    // `size` goes in as the capacity and comes back as the compressed length: 1000 bytes of input
    // offer 1610.
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(bytes.data()),
                                 static_cast<unsigned>(bytes.size()), 1, 0, 0) != BZ_OK) {
        throw std::runtime_error("BZ2_bzBuffToBuffCompress failed");
    }
    out.resize(size);
    return out;
}

std::string Zstd(std::string_view bytes)
{
    ZSTD_CCtx* context = ZSTD_createCCtx();
    // The library leaves the checksum off unless asked.
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    const size_t size = ZSTD_compress2(context, out.data(), out.size(), bytes.data(), bytes.size());
    ZSTD_freeCCtx(context);
    // The returned size doubles as an error code, so it must be tested before it is used as a
    // length.
    if (ZSTD_isError(size)) throw std::runtime_error("ZSTD_compress2 failed");
    out.resize(size);
    return out;
}

}  // namespace

std::string Compressed(Rozideve::Compression format, std::string_view bytes)
{
    switch (format) {
        case Rozideve::Compression::Gzip:
            return Gzip(bytes);
        case Rozideve::Compression::Xz:
            return Xz(bytes);
        case Rozideve::Compression::Bzip2:
            return Bzip2(bytes);
        case Rozideve::Compression::Zstd:
            return Zstd(bytes);
        case Rozideve::Compression::None:
            break;
    }
    return std::string(bytes);
}

std::string CompressedInPieces(Rozideve::Compression format, std::string_view bytes, size_t pieces)
{
    std::string out;
    size_t start = 0;
    for (size_t k = 1; k <= pieces; ++k) {
        // Computed from the whole size, so rounding never loses a byte: 10 bytes in 3 pieces end
        // at 3, 6 and 10. With more pieces than bytes some are empty and still give a member of
        // their own; 0 pieces give an empty string.
        const size_t end = bytes.size() * k / pieces;
        out += Compressed(format, bytes.substr(start, end - start));
        start = end;
    }
    return out;
}

}  // namespace rozideve_test
