#pragma once
// A string with an 8-bit character count (FONT and BOUNDSHEET names):
// count (1 byte), option flags (1 byte; bit 0 set: 16-bit characters), then
// the characters. At most 255 characters.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace RurozAreze {

class ShortText {
public:
    static constexpr size_t kMaxCharacters = 255;

    // Longer texts are cut at 255 characters.
    void AssignNarrow(std::string_view text);
    void AssignWide(std::u16string_view text);

    // Bytes consumed, or 0 when the count runs past `available`.
    size_t Parse(const uint8_t* data, size_t available);
    size_t Emit(uint8_t* destination) const;
    // Bytes Emit writes: 2 + character bytes, or 2 when the selected text is absent.
    size_t Size() const;

    uint8_t Options() const { return options; }
    void SetOptions(uint8_t flags) { options = flags; }
    const std::optional<std::string>& Narrow() const { return narrow; }
    const std::optional<std::u16string>& Wide() const { return wide; }
    // The selected text as 16-bit code units; 8-bit text is widened byte by byte.
    std::u16string AsWide() const;

    bool operator==(const ShortText&) const = default;

private:
    std::optional<std::u16string> wide;
    std::optional<std::string> narrow;
    uint8_t options = 0;
};

}  // namespace RurozAreze
