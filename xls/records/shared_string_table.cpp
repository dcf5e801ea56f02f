#include "xls/records/shared_string_table.h"

#include <algorithm>

#include "xls/records/byte_order.h"

namespace RurozAreze {

namespace {

constexpr uint32_t kCountBytes = 8;
constexpr uint32_t kStringHeader = 3;
// Below this much room a string starts a new CONTINUE instead of being split,
// so a split string always carries some characters before the cut.
constexpr uint32_t kMinSplitRoom = 12;

}  // namespace

uint32_t SharedStringTable::BodySize() const
{
    layout.clear();
    uint32_t size = kCountBytes;
    uint32_t limit = kMaxPieceSize;
    for (const LongText& text : strings) {
        const uint32_t chars = static_cast<uint32_t>(text.CharacterBytes());
        const bool wide = text.IsWide();
        if (size + kStringHeader + chars <= limit) {
            size += kStringHeader + chars;
            continue;
        }
        if (limit - size < kMinSplitRoom) {
            layout.push_back(size);
            limit = size + kMaxPieceSize;
            if (size + kStringHeader + chars <= limit) {
                size += kStringHeader + chars;
                continue;
            }
        }
        // Cut inside the characters; a 16-bit string must not lose half a
        // character, so with an even room the cut moves back one byte.
        uint32_t cut = limit;
        if (wide && (limit - size) % 2 == 0) cut = limit - 1;
        layout.push_back(cut);
        uint32_t rest = size + kStringHeader + chars - cut;
        size = cut;
        // Each continuation: the option byte, then as many whole characters as fit.
        const uint32_t capacity = wide ? kMaxPieceSize - 2 : kMaxPieceSize - 1;
        while (rest > capacity) {
            layout.push_back(size + 1 + capacity);
            size += 1 + capacity;
            rest -= capacity;
        }
        size += 1 + rest;
        limit = layout.back() + kMaxPieceSize;
    }
    return size;
}

uint32_t SharedStringTable::FullSize() const
{
    const uint32_t body = BodySize();
    return FramedSize(body, layout);
}

uint32_t SharedStringTable::Emit(uint8_t* destination) const
{
    const uint32_t body = BodySize();
    EmitBody(destination + 4);
    return FrameInPlace(destination, code, body, layout);
}

void SharedStringTable::EmitBody(uint8_t* body) const
{
    // The written count is the number of strings written, so the record never
    // announces strings it does not carry.
    PutU32(body, totalCount);
    PutU32(body + 4, static_cast<uint32_t>(strings.size()));
    uint32_t offset = kCountBytes;
    size_t next = 0;  // first layout position not yet passed
    for (const LongText& text : strings) {
        while (next < layout.size() && layout[next] <= offset) ++next;
        const uint8_t flags = text.options & 0x01;
        const size_t count = text.CharacterCount();
        const uint32_t width = flags ? 2 : 1;
        PutU16(body + offset, static_cast<uint16_t>(count));
        body[offset + 2] = flags;
        offset += kStringHeader;
        size_t done = 0;
        while (done < count) {
            if (next < layout.size() && layout[next] == offset) {
                body[offset++] = flags;
                ++next;
            }
            const uint32_t end = next < layout.size() ? layout[next] : UINT32_MAX;
            const size_t take = std::min<size_t>(count - done, (end - offset) / width);
            if (flags) {
                for (size_t i = 0; i < take; ++i) PutU16(body + offset + 2 * i, text.wide[done + i]);
            } else {
                std::copy_n(text.narrow.data() + done, take, body + offset);
            }
            done += take;
            offset += static_cast<uint32_t>(take * width);
        }
    }
}

bool SharedStringTable::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size < kCountBytes) return false;
    const uint32_t total = GetU32(body);
    const uint32_t unique = GetU32(body + 4);
    // Every string takes at least its header; a larger count cannot be true
    // and must not size the list.
    if (unique > (size - kCountBytes) / kStringHeader) return false;

    const std::vector<uint32_t>& positions = Record::ContinuePositions();
    std::vector<LongText> parsed(unique);
    uint32_t offset = kCountBytes;
    size_t next = 0;
    for (LongText& text : parsed) {
        if (size - offset < kStringHeader) return false;
        const uint32_t count = GetU16(body + offset);
        uint8_t flags = body[offset + 2];
        if (count > LongText::kMaxCharacters) return false;
        offset += kStringHeader;
        uint32_t runs = 0, phonetic = 0;
        if (flags & 0x08) {
            if (size - offset < 2) return false;
            runs = GetU16(body + offset);
            offset += 2;
        }
        if (flags & 0x04) {
            if (size - offset < 4) return false;
            phonetic = GetU32(body + offset);
            offset += 4;
        }

        bool wide = flags & 0x01;
        uint32_t width = wide ? 2 : 1;
        if (wide)
            text.wide.reserve(count);
        else
            text.narrow.reserve(count);
        uint32_t done = 0;
        while (done < count) {
            while (next < positions.size() && positions[next] < offset) ++next;
            if (next < positions.size() && positions[next] == offset) {
                // A continuation of the characters: its own option byte.
                if (offset >= size) return false;
                width = (body[offset] & 0x01) ? 2 : 1;
                ++offset;
                ++next;
                if (width == 2 && !wide) {
                    // Keep every character: the whole string becomes 16-bit.
                    text.wide.resize(text.narrow.size());
                    for (size_t i = 0; i < text.narrow.size(); ++i)
                        text.wide[i] = static_cast<unsigned char>(text.narrow[i]);
                    text.narrow.clear();
                    text.wide.reserve(count);
                    wide = true;
                    flags |= 0x01;
                }
                continue;
            }
            const uint32_t end = next < positions.size() ? positions[next] : size;
            const uint32_t take = std::min(count - done, (end - offset) / width);
            if (take == 0) return false;  // past the body, or a character cut in two
            for (uint32_t i = 0; i < take; ++i) {
                const uint8_t* at = body + offset + i * width;
                const char16_t unit = width == 2 ? static_cast<char16_t>(GetU16(at)) : *at;
                if (wide)
                    text.wide.push_back(unit);
                else
                    text.narrow.push_back(static_cast<char>(unit));
            }
            done += take;
            offset += take * width;
        }

        // Formatting runs and phonetic data are skipped; they carry no option bytes.
        const uint64_t extra = 4ull * runs + phonetic;
        if (extra > size - offset) return false;
        offset += static_cast<uint32_t>(extra);
        text.options = flags;
        text.richRunCount = static_cast<uint16_t>(runs);
        text.phoneticSize = phonetic;
    }
    if (offset != size) return false;

    totalCount = total;
    uniqueCount = unique;
    strings = std::move(parsed);
    layout = positions;
    return true;
}

}  // namespace RurozAreze
