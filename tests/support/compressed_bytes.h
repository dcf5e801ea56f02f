#pragma once
// Compressed copies of test data, made with the compression libraries' own
// encoders, so that the tests need no compression program. The encoders
// write what their programs write by default: gzip with a CRC, xz with a
// CRC64, zstd with a frame checksum.

#include <cstddef>
#include <string>
#include <string_view>

#include "input/input_decoder.h"

namespace rozideve_test {

// `bytes` as one gzip member, xz stream, bzip2 stream or zstd frame.
std::string Compressed(Rozideve::Compression format, std::string_view bytes);

// `bytes` cut into `pieces` nearly equal parts, each compressed on its own
// and the results joined, as bgzip writes gzip members, pbzip2 bzip2 streams
// and zstd -T frames.
std::string CompressedInPieces(Rozideve::Compression format, std::string_view bytes, size_t pieces);

}  // namespace rozideve_test
