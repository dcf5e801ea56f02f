#pragma once
// RK numbers: the 32-bit compressed form of a cell number. Bit 0 divides the
// value by 100, bit 1 marks a 30-bit integer in bits 2-31; otherwise bits 2-31
// are the upper bits of an IEEE double whose low 34 bits are zero.

#include <cstdint>

namespace Rozideve {

inline constexpr int32_t kRkIntegerMin = -(1 << 29);
inline constexpr int32_t kRkIntegerMax = (1 << 29) - 1;

inline bool FitsRkInteger(int32_t v)
{
    return v >= kRkIntegerMin && v <= kRkIntegerMax;
}
inline uint32_t EncodeIntegerRk(int32_t v)
{
    return (static_cast<uint32_t>(v) << 2) | 2u;
}

// A double is written as RK only when its RK form has at most two decimal
// places (the classic test) and decodes to exactly the same double; otherwise
// it is written as a full 8-byte NUMBER, so no value is ever rounded.
bool EncodeDoubleRk(double value, uint32_t& rk);

}  // namespace Rozideve
