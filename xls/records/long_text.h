#pragma once
// A string with a 16-bit character count (FORMAT codes, STYLE names, shared
// strings). Written as: count (2 bytes), option flags (0x00 or 0x01), then the
// characters. Read form may also carry rich-text runs (bit 3) and a phonetic
// block (bit 2); both are stepped over on reading and never written.
// At most 32767 characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace RurozAreze {

class LongText {
public:
    static constexpr size_t kMaxCharacters = 32767;

    LongText() = default;
    static LongText Narrow(std::string_view text);
    static LongText Wide(std::u16string_view text);

    // The text is filled directly: `narrow` with option bit 0 clear, `wide` with it set.
    std::string narrow;
    std::u16string wide;
    uint8_t options = 0xFF;  // 0xFF: not yet set
    uint16_t richRunCount = 0;
    uint32_t phoneticSize = 0;

    bool IsWide() const { return options & 0x01; }
    size_t CharacterCount() const { return IsWide() ? wide.size() : narrow.size(); }
    size_t CharacterBytes() const { return IsWide() ? 2 * wide.size() : narrow.size(); }

    // Bytes Emit writes: 3 + character bytes.
    size_t Size() const { return 3 + CharacterBytes(); }
    // Writes count, flags (only bit 0 kept) and characters.
    size_t Emit(uint8_t* destination) const;
    // Reads the read form from one contiguous piece. Bytes consumed, or 0 when
    // the string runs past `available` or its count is above 32767.
    size_t Parse(const uint8_t* data, size_t available);

    bool operator==(const LongText&) const = default;
};

}  // namespace RurozAreze
