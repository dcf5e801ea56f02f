/*
 * Builds, writes and reads a counted string held either as 8-bit or as 16-bit characters. Bit 0 of
 * the options decides which of the two buffers counts, for sizing and writing alike, so text and
 * options must be set together, as the two factories do.
 */
#include "xls/records/long_text.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

LongText LongText::Narrow(std::string_view text)
{
    LongText t;
    t.narrow.assign(text.substr(0, kMaxCharacters));
    t.options = 0x00;
    return t;
}

LongText LongText::Wide(std::u16string_view text)
{
    LongText t;
    t.wide.assign(text.substr(0, kMaxCharacters));
    t.options = 0x01;
    return t;
}

size_t LongText::Emit(uint8_t* destination) const
{
    // An options value still at 0xFF has bit 0 set, so such an object is written from `wide`.
    const uint8_t flags = options & 0x01;
    const size_t count = CharacterCount();
    PutU16(destination, static_cast<uint16_t>(count));
    destination[2] = flags;
    if (flags) {
        for (size_t i = 0; i < count; ++i) PutU16(destination + 3 + 2 * i, wide[i]);
        return 3 + 2 * count;
    }
    for (size_t i = 0; i < count; ++i) destination[3 + i] = static_cast<uint8_t>(narrow[i]);
    return 3 + count;
}

size_t LongText::Parse(const uint8_t* data, size_t available)
{
    if (available < 3) return 0;
    const size_t count = GetU16(data);
    const uint8_t flags = data[2];
    if (count > kMaxCharacters) return 0;
    size_t offset = 3;
    uint16_t runs = 0;
    uint32_t phonetic = 0;
    if (flags & 0x08) {
        if (available - offset < 2) return 0;
        runs = GetU16(data + offset);
        offset += 2;
    }
    if (flags & 0x04) {
        if (available - offset < 4) return 0;
        phonetic = GetU32(data + offset);
        offset += 4;
    }
    const size_t width = (flags & 0x01) ? 2 : 1;
    // Five wide characters with two runs and no phonetic block take 5 + 10 + 8 = 23 bytes.
    const size_t total = offset + count * width + 4 * static_cast<size_t>(runs) + phonetic;
    if (total > available) return 0;
    // Fields change only from here on, after the length check, so a refused string leaves the
    // object as it was.
    narrow.clear();
    wide.clear();
    options = flags;
    richRunCount = runs;
    phoneticSize = phonetic;
    if (width == 2) {
        wide.resize(count);
        for (size_t i = 0; i < count; ++i) wide[i] = static_cast<char16_t>(GetU16(data + offset + 2 * i));
    } else {
        narrow.assign(reinterpret_cast<const char*>(data + offset), count);
    }
    return total;
}

}  // namespace RurozAreze
