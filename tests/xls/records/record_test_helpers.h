#pragma once
// Emitting a record into a checked buffer and reading it back, for the record suites.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "xls/records/byte_order.h"
#include "xls/records/record.h"

namespace rozideve_test {

// "03 00 0F" -> the bytes 0x03, 0x00, 0x0F.
inline std::vector<uint8_t> FromHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    unsigned value;
    while (in >> std::hex >> value) bytes.push_back(static_cast<uint8_t>(value));
    return bytes;
}

// Record codes of the headers in a run of records.
inline std::vector<uint16_t> Codes(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> codes;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4 + RurozAreze::GetU16(&bytes[at + 2]))
        codes.push_back(RurozAreze::GetU16(&bytes[at]));
    return codes;
}

// Emits into a buffer larger than FullSize() filled with a sentinel: Emit must
// report FullSize() and leave every byte beyond it untouched.
inline std::vector<uint8_t> EmitToVector(const RurozAreze::Record& record)
{
    constexpr uint8_t kSentinel = 0xEE;
    const uint32_t full = record.FullSize();
    std::vector<uint8_t> out(full + 16, kSentinel);
    const uint32_t written = record.Emit(out.data());
    EXPECT_EQ(written, full) << "Emit and FullSize disagree";
    for (size_t i = full; i < out.size(); ++i) {
        if (out[i] != kSentinel) {
            ADD_FAILURE() << "Emit wrote past FullSize at byte " << i;
            break;
        }
    }
    out.resize(full);
    return out;
}

// Emit -> Parse -> Emit: the parsed copy must consume every byte and write the
// same bytes again. Returns the parsed copy for field checks.
template <class T>
T RoundTrip(const T& record)
{
    std::vector<uint8_t> bytes = EmitToVector(record);
    const size_t size = bytes.size();
    bytes.push_back(0x0A);  // the next record's code (EOF)
    bytes.push_back(0x00);
    T parsed;
    EXPECT_EQ(parsed.Parse(bytes.data(), bytes.size()), size) << "Parse did not consume the record";
    bytes.resize(size);
    const std::vector<uint8_t> again = EmitToVector(parsed);
    EXPECT_EQ(again.size(), bytes.size()) << "re-emitted size differs";
    const auto diff = std::mismatch(bytes.begin(), bytes.end(), again.begin(), again.end());
    if (diff.first != bytes.end() && diff.second != again.end())
        ADD_FAILURE() << "re-emitted bytes differ from byte " << (diff.first - bytes.begin());
    return parsed;
}

}  // namespace rozideve_test
