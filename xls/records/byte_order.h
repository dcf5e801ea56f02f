#pragma once
// Little-endian field access for BIFF8 bodies. Values are assembled byte by
// byte so the file never depends on the host's byte order or alignment.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace RurozAreze {

inline void PutU8(uint8_t* p, uint8_t v)
{
    p[0] = v;
}

inline void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline void PutU64(uint8_t* p, uint64_t v)
{
    PutU32(p, static_cast<uint32_t>(v));
    PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}

inline void PutF64(uint8_t* p, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU64(p, bits);
}

inline uint8_t GetU8(const uint8_t* p)
{
    return p[0];
}

inline uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t GetU64(const uint8_t* p)
{
    return static_cast<uint64_t>(GetU32(p)) | (static_cast<uint64_t>(GetU32(p + 4)) << 32);
}

inline double GetF64(const uint8_t* p)
{
    const uint64_t bits = GetU64(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Arrays of 16-bit values (UTF-16LE text and the like).
inline void ReadU16Array(const uint8_t* bytes, size_t offset, uint16_t* out, size_t n)
{
    for (size_t i = 0; i < n; ++i) out[i] = GetU16(bytes + offset + 2 * i);
}

inline void WriteU16Array(uint8_t* bytes, size_t offset, const uint16_t* in, size_t n)
{
    for (size_t i = 0; i < n; ++i) PutU16(bytes + offset + 2 * i, in[i]);
}

// The same two on a growable buffer, at offset 3: behind the character count
// and option byte of a STRING body.
inline void ReadU16ArrayAt3(const std::vector<uint8_t>& buffer, uint16_t* out, size_t n)
{
    ReadU16Array(buffer.data(), 3, out, n);
}

inline void WriteU16ArrayAt3(std::vector<uint8_t>& buffer, const uint16_t* in, size_t n)
{
    if (buffer.size() < 3 + 2 * n) buffer.resize(3 + 2 * n);
    WriteU16Array(buffer.data(), 3, in, n);
}

}  // namespace RurozAreze
