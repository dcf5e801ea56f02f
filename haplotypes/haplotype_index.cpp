#include "haplotypes/haplotype_index.h"

#include <algorithm>

#include "haplotypes/sequence_words.h"

namespace Rozideve {

namespace {

using namespace SequenceWords;

// Inside the edges, about this many blocks: enough that a run of N leaves
// most blocks of a record determined and that rare variants make short
// streams, few enough that rows of keys stay short. Short alignments get
// about 8 blocks of at most this size, since every block of a new haplotype
// costs an insertion.
constexpr size_t kInteriorBlocks = 64;
constexpr size_t kShortAlignmentBlockSize = 128;

// Planning stops looking up blocks once it has a stream this short.
constexpr size_t kShortEnough = 2;
// A shortest stream up to this long is walked alone; a longer one is joined
// with the next shortest streams that are at most kJoinRatio times as long.
constexpr size_t kWalkAlone = 32;
constexpr size_t kJoinRatio = 8;

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

uint64_t RotateLeft(uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

uint64_t Mix(uint64_t hash, uint64_t word)
{
    return RotateLeft((hash ^ word) * kMultiplier, 31);
}

uint64_t Finish(uint64_t hash)
{
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 33);
}

// Odd, so never kOpen, nor is its low byte.
HaplotypeIndex::Key KeyOf(uint64_t hash)
{
    return static_cast<HaplotypeIndex::Key>(Finish(hash) >> 32) | 1;
}

}  // namespace

void HaplotypeIndex::Reset(size_t sequenceLength)
{
    length = sequenceLength;
    const auto wordsFor = [](size_t bytes) { return std::max<size_t>(8, (bytes + 7) / 8 * 8); };
    const size_t interior = std::max(std::min(kShortAlignmentBlockSize, wordsFor(length / 8)),
                                     wordsFor(length / kInteriorBlocks));
    std::vector<size_t> edges;
    size_t edgeTotal = 0;
    for (size_t size = 8; size < interior && 4 * (edgeTotal + size) <= length; size *= 2) {
        edges.push_back(size);
        edgeTotal += size;
    }
    const size_t middle = length - 2 * edgeTotal;
    const size_t middleBlocks = middle == 0 ? 0 : std::max<size_t>(1, middle / interior);
    firstIndexed = edges.size();
    endIndexed = firstIndexed + middleBlocks;

    starts.clear();
    size_t at = 0;
    for (const size_t size : edges) {
        starts.push_back(at);
        at += size;
    }
    for (size_t block = 0; block < middleBlocks; ++block)
        starts.push_back(at + middle * block / middleBlocks);
    at += middle;
    for (auto size = edges.rbegin(); size != edges.rend(); ++size) {
        starts.push_back(at);
        at += *size;
    }
    blockCount = starts.size();
    starts.push_back(length);

    rowKeys.clear();
    openBlocks.clear();
    buckets.Clear();
    openLists.assign(blockCount + 1, {});
}

HaplotypeIndex::Key HaplotypeIndex::BlockKey(std::string_view sequence, size_t block) const
{
    const size_t size = starts[block + 1] - starts[block];
    const char* bytes = sequence.data() + starts[block];
    const size_t whole = size / 8 * 8;
    const uint64_t tail = whole < size ? LoadPartialWord(bytes + whole, size - whole) : 0;
    // First the test for wildcards, a loop the compiler can vectorise.
    uint64_t wildcards = AnyWildcard(tail);
    for (size_t i = 0; i < whole; i += 8) wildcards |= AnyWildcard(LoadWord(bytes + i));
    if (wildcards != 0) return kOpen;
    // Four lanes, so that four multiplications are in flight at once.
    const uint64_t seed = (block + 1) * kMultiplier;
    uint64_t a = seed, b = ~seed, c = RotateLeft(seed, 16), d = RotateLeft(~seed, 16);
    size_t i = 0;
    for (; i + 32 <= whole; i += 32) {
        a = Mix(a, LoadWord(bytes + i));
        b = Mix(b, LoadWord(bytes + i + 8));
        c = Mix(c, LoadWord(bytes + i + 16));
        d = Mix(d, LoadWord(bytes + i + 24));
    }
    for (; i < whole; i += 8) a = Mix(a, LoadWord(bytes + i));
    b = Mix(b, tail);
    return KeyOf(a ^ RotateLeft(b, 16) ^ RotateLeft(c, 32) ^ RotateLeft(d, 48));
}

void HaplotypeIndex::KeysOf(std::string_view sequence, std::vector<Key>& keys) const
{
    keys.resize(blockCount + 1);
    for (size_t block = 0; block < blockCount; ++block) keys[block] = BlockKey(sequence, block);
    keys[Core()] = CoreKey(keys.data());
}

void HaplotypeIndex::OpenRange(std::vector<Key>& keys, size_t begin, size_t end) const
{
    size_t block =
        static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), begin) - starts.begin()) - 1;
    for (; block < blockCount && starts[block] < end; ++block) {
        keys[block] = kOpen;
        if (HasCore() && Indexed(block)) keys[Core()] = kOpen;
    }
}

HaplotypeIndex::Key HaplotypeIndex::CoreKey(const Key* keys) const
{
    uint64_t hash = 0;
    for (size_t block = firstIndexed; block < endIndexed; ++block) {
        if (keys[block] == kOpen) return kOpen;
        hash = Mix(hash, keys[block]);
    }
    return KeyOf(hash);
}

void HaplotypeIndex::File(uint32_t index, size_t block, Key key)
{
    if (key == kOpen) {
        openLists[block].push_back(index);
    } else {
        buckets.Insert(Tag(block, key), index);
    }
}

void HaplotypeIndex::Add(const std::vector<Key>& keys)
{
    const auto index = static_cast<uint32_t>(openBlocks.size());
    for (size_t block = 0; block < blockCount; ++block) rowKeys.push_back(static_cast<RowKey>(keys[block]));
    uint32_t open = 0;
    for (size_t block = 0; block < blockCount; ++block) {
        open += keys[block] == kOpen ? 1 : 0;
        if (Indexed(block)) File(index, block, keys[block]);
    }
    if (HasCore()) File(index, Core(), keys[Core()]);
    openBlocks.push_back(open);
}

void HaplotypeIndex::Refill(uint32_t index, std::string_view sequence, const std::vector<Key>& recordKeys)
{
    if (openBlocks[index] == 0) return;
    RowKey* row = rowKeys.data() + size_t{index} * blockCount;
    const auto refile = [&](size_t block, Key key) {
        buckets.Insert(Tag(block, key), index);
        std::vector<uint32_t>& open = openLists[block];
        open.erase(std::lower_bound(open.begin(), open.end(), index));
    };
    bool coreWasOpen = false;
    bool coreIsOpen = false;
    for (size_t block = 0; block < blockCount; ++block) {
        if (row[block] != kOpen) continue;
        // Where the record was determined throughout, the haplotype took the
        // record's bytes at its wildcards and agreed with it elsewhere.
        const Key key = recordKeys[block] != kOpen ? recordKeys[block] : BlockKey(sequence, block);
        coreWasOpen = coreWasOpen || Indexed(block);
        coreIsOpen = coreIsOpen || (Indexed(block) && key == kOpen);
        if (key == kOpen) continue;
        row[block] = static_cast<RowKey>(key);
        --openBlocks[index];
        if (Indexed(block)) refile(block, key);
    }
    if (HasCore() && coreWasOpen && !coreIsOpen) {
        std::vector<Key> keys;
        KeysOf(sequence, keys);
        refile(Core(), keys[Core()]);
    }
}

bool HaplotypeIndex::Compatible(uint32_t index, const Key* keys) const
{
    const RowKey* row = Row(index);
    bool conflict = false;
    for (size_t block = 0; block < blockCount; ++block) {
        const auto key = static_cast<RowKey>(keys[block]);
        conflict |= (row[block] != key) & (row[block] != kOpen) & (key != kOpen);
    }
    return !conflict;
}

HaplotypeIndex::Plan HaplotypeIndex::PlanJoin(const Key* keys) const
{
    Plan plan;
    const size_t core = HasCore() ? 1 : 0;
    for (size_t probe = 0; probe < core + endIndexed - firstIndexed; ++probe) {
        // The core first: where it is determined, its stream is often the shortest.
        const size_t block = probe < core ? Core() : firstIndexed + probe - core;
        if (keys[block] == kOpen) continue;
        const std::vector<uint32_t>& open = openLists[block];
        // A stream at least this long would not be kept.
        if (plan.streamCount == kMaxJoined && open.size() >= plan.streams[kMaxJoined - 1].Size()) continue;
        const Stream stream(buckets.Find(Tag(block, keys[block])), open);
        if (stream.Size() == 0) {
            plan.kind = Plan::Kind::NoCandidate;
            return plan;
        }
        size_t at = plan.streamCount;
        if (at == kMaxJoined) {
            if (stream.Size() >= plan.streams[at - 1].Size()) continue;
            --at;
        } else {
            ++plan.streamCount;
        }
        for (; at > 0 && plan.streams[at - 1].Size() > stream.Size(); --at)
            plan.streams[at] = plan.streams[at - 1];
        plan.streams[at] = stream;
        // Looking up more blocks would cost more than it could save.
        if (plan.streams[0].Size() <= kShortEnough) break;
    }
    if (plan.streamCount == 0) return plan;
    plan.kind = Plan::Kind::Join;
    // Comparing the keys of a few candidates costs less than joining streams,
    // and a far longer stream would hardly narrow the shortest one down.
    const size_t shortest = plan.streams[0].Size();
    size_t kept = 1;
    if (shortest > kWalkAlone)
        while (kept < plan.streamCount && plan.streams[kept].Size() <= kJoinRatio * shortest) ++kept;
    plan.streamCount = kept;
    return plan;
}

const uint32_t* HaplotypeIndex::Stream::SeekIn(const uint32_t* at, const uint32_t* end, uint32_t index)
{
    if (at == end || *at >= index) return at;
    // Galloping: the next entry at or above `index` is usually near.
    size_t step = 1;
    const uint32_t* low = at;
    while (static_cast<size_t>(end - low) > step && low[step] < index) {
        low += step;
        step *= 2;
    }
    const uint32_t* high = static_cast<size_t>(end - low) > step ? low + step : end;
    return std::lower_bound(low + 1, high, index);
}

void HaplotypeIndex::Buckets::Clear()
{
    cells.clear();
    used = 0;
    spill.clear();
}

size_t HaplotypeIndex::Buckets::Home(uint64_t tag) const
{
    return static_cast<size_t>(Finish(tag)) & (cells.size() - 1);
}

HaplotypeIndex::Buckets::Members HaplotypeIndex::Buckets::Find(uint64_t tag) const
{
    if (cells.empty()) return {};
    for (size_t at = Home(tag);; at = (at + 1) & (cells.size() - 1)) {
        const Slot& slot = cells[at];
        if (slot.tag == tag) {
            if (slot.size == 1) return {&slot.member, 1};
            const std::vector<uint32_t>& list = spill[slot.member];
            return {list.data(), list.size()};
        }
        if (slot.tag == 0) return {};
    }
}

void HaplotypeIndex::Buckets::Insert(uint64_t tag, uint32_t index)
{
    if ((used + 1) * 2 > cells.size()) Grow();
    size_t at = Home(tag);
    while (cells[at].tag != 0 && cells[at].tag != tag) at = (at + 1) & (cells.size() - 1);
    Slot& slot = cells[at];
    if (slot.tag == 0) {
        slot = {tag, 1, index};
        ++used;
        return;
    }
    if (slot.size == 1) {
        const uint32_t single = slot.member;
        slot.member = static_cast<uint32_t>(spill.size());
        spill.push_back({std::min(single, index), std::max(single, index)});
    } else {
        // Mostly a new haplotype, the highest index; a refilled one goes in between.
        std::vector<uint32_t>& list = spill[slot.member];
        list.insert(std::upper_bound(list.begin(), list.end(), index), index);
    }
    ++slot.size;
}

void HaplotypeIndex::Buckets::Grow()
{
    std::vector<Slot> old(std::max<size_t>(64, cells.size() * 2));
    old.swap(cells);
    for (const Slot& slot : old) {
        if (slot.tag == 0) continue;
        size_t at = Home(slot.tag);
        while (cells[at].tag != 0) at = (at + 1) & (cells.size() - 1);
        cells[at] = slot;
    }
}

}  // namespace Rozideve
