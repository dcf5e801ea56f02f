/*
 * Keeps a short string as 8-bit or 16-bit text and converts it to and from its bytes. Bit 0 of the
 * option byte selects the form: Size, Emit and AsWide use only the text that bit points to and
 * treat the string as empty when that text is absent. The assign methods and Parse therefore set
 * text and option byte together, whereas SetOptions changes the byte alone.
 */
#include "xls/records/short_text.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

void ShortText::AssignNarrow(std::string_view text)
{
    wide.reset();
    narrow = std::string(text.substr(0, kMaxCharacters));
    options = 0x00;
}

void ShortText::AssignWide(std::u16string_view text)
{
    narrow.reset();
    wide = std::u16string(text.substr(0, kMaxCharacters));
    options = 0x01;
}

size_t ShortText::Parse(const uint8_t* data, size_t available)
{
    if (available < 2) return 0;
    const size_t count = data[0];
    const uint8_t flags = data[1];
    const size_t width = (flags & 0x01) ? 2 : 1;
    // The two header bytes count too: 3 wide characters need 2 + 3 * 2 = 8 bytes. Checking before
    // the resets leaves the old text in place on failure.
    if (2 + count * width > available) return 0;
    wide.reset();
    narrow.reset();
    options = flags;
    if (width == 2) {
        std::u16string text(count, u'\0');
        for (size_t i = 0; i < count; ++i) text[i] = static_cast<char16_t>(GetU16(data + 2 + 2 * i));
        wide = std::move(text);
    } else {
        narrow = std::string(reinterpret_cast<const char*>(data + 2), count);
    }
    return 2 + count * width;
}

size_t ShortText::Size() const
{
    if ((options & 0x01) && wide) return 2 + 2 * wide->size();
    if (!(options & 0x01) && narrow) return 2 + narrow->size();
    return 2;
}

size_t ShortText::Emit(uint8_t* destination) const
{
    destination[1] = options;
    if ((options & 0x01) && wide) {
        destination[0] = static_cast<uint8_t>(wide->size());
        for (size_t i = 0; i < wide->size(); ++i) PutU16(destination + 2 + 2 * i, (*wide)[i]);
        return 2 + 2 * wide->size();
    }
    if (!(options & 0x01) && narrow) {
        destination[0] = static_cast<uint8_t>(narrow->size());
        for (size_t i = 0; i < narrow->size(); ++i) destination[2 + i] = static_cast<uint8_t>((*narrow)[i]);
        return 2 + narrow->size();
    }
    // The option byte is already written, so an absent text still makes a complete two-byte
    // string.
    destination[0] = 0;
    return 2;
}

std::u16string ShortText::AsWide() const
{
    if ((options & 0x01) && wide) return *wide;
    if (!(options & 0x01) && narrow) {
        std::u16string out;
        out.reserve(narrow->size());
        // Going through unsigned char avoids sign extension: 0xE9 becomes 0x00E9, not 0xFFE9.
        for (unsigned char c : *narrow) out.push_back(static_cast<char16_t>(c));
        return out;
    }
    return {};
}

}  // namespace RurozAreze
