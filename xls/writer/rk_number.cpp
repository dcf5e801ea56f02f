/*
 * Turns a double into a 32-bit RK by building a candidate, decoding it again and refusing it
 * unless every bit of the value comes back.
 */
#include "xls/writer/rk_number.h"

#include <cstring>

#include "xls/model/excel_cell.h"

namespace Rozideve {

namespace {

// Truncation toward zero into 32 bits; anything outside (NaN included) gives INT32_MIN.
int32_t Truncate(double d)
{
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

int32_t TimesHundred(int32_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v) * 100u);
}

}  // namespace

bool EncodeDoubleRk(double value, uint32_t& rk)
{
    // 1000000 fails here: 10^10 wraps to 1410065408, while the right side gives INT32_MIN.
    if (TimesHundred(Truncate(value * 100)) != Truncate(value * 10000)) return false;
    // For 1.5, 100 differs from 150, so 150.0 is stored with bit 0 set: 0x4062C001.
    const bool hundredfold = TimesHundred(Truncate(value)) != Truncate(value * 100);
    const double x = hundredfold ? value * 100 : value;
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t candidate = (static_cast<uint32_t>(bits >> 32) & ~3u) | (hundredfold ? 1u : 0u);

    int32_t integer = 0;
    double decoded = 0.0;
    if (DecodeRk(static_cast<int32_t>(candidate), integer, decoded)) return false;
    // On any refusal rk stays untouched.
    if (std::memcmp(&decoded, &value, sizeof value) != 0) return false;
    rk = candidate;
    return true;
}

}  // namespace Rozideve
