/*
 * Gives each distinct text an index in order of first occurrence. One-letter narrow texts are
 * found through a 256-slot array, others through a map per width, and both paths end in Append,
 * which keeps the index equal to the entry's place in the table. Absorb joins a second builder's
 * table by renumbering its entries.
 */
#include "xls/writer/string_table_builder.h"

#include <utility>

namespace Rozideve {

using RurozAreze::LongText;

StringTableBuilder::StringTableBuilder(RurozAreze::SharedStringTable& table) : sst(table)
{
    sst.totalCount = 0;
    sst.uniqueCount = 0;
    sst.strings.clear();
    singleByte.fill(kNone);
}

template <typename Map, typename Keys, typename Key>
std::pair<uint32_t, bool> StringTableBuilder::Register(Map& map, Keys& keys, Key key)
{
    if (const auto found = map.find(key); found != map.end()) return {found->second, false};
    keys.emplace_back(key);
    // The key must view the stored copy, since the caller's text may be gone by the next lookup.
    // The count is not advanced here: the caller has to Append next when told the key is new.
    map.emplace(keys.back(), sst.uniqueCount);
    return {sst.uniqueCount, true};
}

uint32_t StringTableBuilder::Lookup(std::string_view key)
{
    ++sst.totalCount;
    // Not noted, because StringReplay reads one-letter texts from singleByte; noting them would
    // shift the indexes it takes back.
    if (key.size() == 1) {
        // First sight of a one-letter text.
        return singleByte[static_cast<unsigned char>(key[0])] = Append(LongText::Narrow(key));
    }
    const auto [index, added] = Register(narrow, narrowKeys, key);
    if (added) Append(LongText::Narrow(key));
    noted.push_back(index);
    return index;
}

uint32_t StringTableBuilder::Lookup(std::u16string_view key)
{
    ++sst.totalCount;
    const auto [index, added] = Register(wide, wideKeys, key);
    if (added) Append(LongText::Wide(key));
    noted.push_back(index);
    return index;
}

void StringTableBuilder::Absorb(StringTableBuilder& later)
{
    // Where each of later's entries lands here, visited in later's order of
    // first occurrence: entries this table already has keep their index, the
    // others are appended in that order, as meeting them here would have.
    const uint32_t count = later.sst.uniqueCount;
    std::vector<int> singleOf(count, -1);
    std::vector<std::string_view> narrowOf(count);
    std::vector<std::u16string_view> wideOf(count);
    for (int c = 0; c < 256; ++c)
        if (later.singleByte[c] != kNone) singleOf[later.singleByte[c]] = c;
    for (const auto& [key, index] : later.narrow) narrowOf[index] = key;
    for (const auto& [key, index] : later.wide) wideOf[index] = key;

    std::vector<uint32_t> remap(count);
    for (uint32_t k = 0; k < count; ++k) {
        LongText& text = later.sst.strings[k];
        if (singleOf[k] >= 0) {
            uint32_t& slot = singleByte[singleOf[k]];
            if (slot == kNone) slot = Append(std::move(text));
            remap[k] = slot;
            continue;
        }
        // A null data() marks an entry no narrow key filled in, hence a wide one. An empty narrow
        // text still counts as narrow, as its key views a std::string, whose data() is not null.
        const auto [index, added] = narrowOf[k].data() ? Register(narrow, narrowKeys, narrowOf[k])
                                                       : Register(wide, wideKeys, wideOf[k]);
        if (added) Append(std::move(text));
        remap[k] = index;
    }
    sst.totalCount += later.sst.totalCount;
    noted.reserve(noted.size() + later.noted.size());
    // If this table holds AB, CD and later's holds CD, EF, remap is {1, 2}, so later's notes 0, 1,
    // 0 are added as 1, 2, 1.
    for (const uint32_t index : later.noted) noted.push_back(remap[index]);
    later.noted.clear();
}

uint32_t StringTableBuilder::Append(LongText text)
{
    sst.strings.push_back(std::move(text));
    return sst.uniqueCount++;
}

}  // namespace Rozideve
