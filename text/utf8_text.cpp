/*
 * Decodes UTF-8 strictly, and measures, converts or cuts text by it. Walk steps through a string
 * with DecodeOne and hands each code point to a callback; validation, UTF-16 length and conversion
 * are built on it. CutCharacters checks validity first, then finds character boundaries itself.
 */
#include "text/utf8_text.h"

namespace Rozideve {

namespace {

// Length of the UTF-8 sequence starting at `p` (0 when invalid) and its code point.
size_t DecodeOne(const unsigned char* p, size_t available, char32_t& codePoint)
{
    const unsigned char lead = p[0];
    size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, so a sequence cut off at the end is invalid and is not read past.
    if (length > available) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

// Stops with false at the first invalid sequence, after visiting what came before it. Utf16Length
// and DecodeUtf8 ignore the result, so they cover only the valid start of such text.
template <typename Visit>
bool Walk(std::string_view bytes, Visit visit)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        char32_t codePoint;
        const size_t length = DecodeOne(p + i, bytes.size() - i, codePoint);
        if (length == 0) return false;
        visit(codePoint);
        i += length;
    }
    return true;
}

}  // namespace

bool IsAscii(std::string_view bytes)
{
    for (unsigned char c : bytes)
        if (c >= 0x80) return false;
    return true;
}

bool IsValidUtf8(std::string_view bytes)
{
    return Walk(bytes, [](char32_t) {});
}

size_t Utf16Length(std::string_view utf8)
{
    size_t units = 0;
    Walk(utf8, [&](char32_t cp) { units += cp > 0xFFFF ? 2 : 1; });
    return units;
}

std::u16string DecodeUtf8(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    Walk(utf8, [&](char32_t cp) {
        if (cp > 0xFFFF) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    });
    return out;
}

std::string CutCharacters(std::string_view text, size_t maxCharacters)
{
    // In ASCII a byte is a character; invalid text is cut by bytes too.
    if (IsAscii(text) || !IsValidUtf8(text)) return std::string(text.substr(0, maxCharacters));
    size_t bytes = 0, characters = 0;
    while (bytes < text.size() && characters < maxCharacters) {
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
        ++characters;
    }
    return std::string(text.substr(0, bytes));
}

}  // namespace Rozideve
