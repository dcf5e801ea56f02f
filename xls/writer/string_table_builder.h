#pragma once
// The shared string table as a save fills it: the distinct texts of the text
// cells in order of first occurrence, and the count of every text cell.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xls/model/excel_cell.h"
#include "xls/records/shared_string_table.h"

namespace Rozideve {

// Fills the SST as the first pass meets the text cells, and notes the index it
// gave for each text it had to look up (all but one-letter texts), so that a
// second pass over the same cells in the same order can take the indexes back
// (StringReplay) instead of looking long texts up again. Keys are the
// builder's own copies, so rows may be made afresh for each pass.
class StringTableBuilder {
public:
    explicit StringTableBuilder(RurozAreze::SharedStringTable& table);
    StringTableBuilder(const StringTableBuilder&) = delete;
    StringTableBuilder& operator=(const StringTableBuilder&) = delete;

    uint32_t IndexOf(std::string_view key)
    {
        // Most cells of a haplotype table are one-letter texts.
        if (key.size() == 1) {
            const uint32_t slot = singleByte[static_cast<unsigned char>(key[0])];
            if (slot != kNone) {
                ++sst.totalCount;
                return slot;
            }
        }
        return Lookup(key);
    }
    uint32_t IndexOf(std::u16string_view key) { return Lookup(key); }
    uint32_t IndexOf(const ExcelCell& cell)
    {
        return cell.type == CellText ? IndexOf(cell.Text()) : IndexOf(cell.WideText());
    }

    size_t NotedCount() const { return noted.size(); }
    // Takes over what `later` registered, in its own table, for the cells that
    // come after this builder's: the result is as if this builder had met
    // them itself. `later` is left spent.
    void Absorb(StringTableBuilder& later);

private:
    friend class StringReplay;
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t Lookup(std::string_view key);
    uint32_t Lookup(std::u16string_view key);
    uint32_t Append(RurozAreze::LongText text);
    template <typename Map, typename Keys, typename Key>
    std::pair<uint32_t, bool> Register(Map& map, Keys& keys, Key key);

    RurozAreze::SharedStringTable& sst;
    std::array<uint32_t, 256> singleByte;
    // The maps' keys view these copies, which a deque never moves.
    std::deque<std::string> narrowKeys;
    std::deque<std::u16string> wideKeys;
    std::unordered_map<std::string_view, uint32_t> narrow;
    std::unordered_map<std::u16string_view, uint32_t> wide;
    std::vector<uint32_t> noted;
};

// The second pass's view of a filled builder, from the text noted at
// `firstNote` on. Reads the builder only, so several can run at once.
class StringReplay {
public:
    StringReplay(const StringTableBuilder& builder, size_t firstNote) : strings(builder), at(firstNote) {}
    uint32_t IndexOf(const ExcelCell& cell)
    {
        if (cell.type == CellText) {
            const std::string_view text = cell.Text();
            if (text.size() == 1) return strings.singleByte[static_cast<unsigned char>(text[0])];
        }
        return at < strings.noted.size() ? strings.noted[at++] : 0;
    }

private:
    const StringTableBuilder& strings;
    size_t at;
};

}  // namespace Rozideve
