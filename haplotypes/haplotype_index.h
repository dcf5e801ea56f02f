#pragma once
// Finds the first haplotype that may match a record without comparing the
// record with every haplotype.
//
// The positions of the alignment are cut into blocks, and each block of a
// sequence gets a key: kOpen when the block holds a wildcard, else a hash of
// its bytes. A haplotype can match a record only if, at every block where
// both keys are set, the keys are equal (equal bytes give equal keys; the
// converse is left to the caller's full comparison). So at a block where the
// record is determined, the haplotypes that may match it are those with the
// same key there and those open there: a stream of haplotypes that the index
// keeps in ascending order. A record is compared with the haplotypes of its
// shortest stream, or of the few shortest streams joined, in list order.
//
// Runs of N gather at the ends of an alignment, where sequencing gave out.
// The blocks there are small, doubling from one word inwards, so that such a
// run leaves the rest of the sequence determined; and they are not indexed,
// since their streams are long, but their keys still rule haplotypes out.
// The blocks between the edges are also indexed as one, the core: in a clean
// alignment, its stream is about as short as a stream gets.
//
// Haplotypes are numbered as in the list, 0 upwards, in 32 bits: a list
// never gets near 2^32 haplotypes (the conversion stops at 65536).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Rozideve {

class HaplotypeIndex {
public:
    using Key = uint32_t;
    static constexpr Key kOpen = 0;
    static constexpr uint32_t kNone = UINT32_MAX;

    // Forgets every haplotype and lays the blocks out for sequences of `length`.
    void Reset(size_t length);

    size_t BlockCount() const { return blockCount; }
    size_t Count() const { return openBlocks.size(); }

    // The key of each block of `sequence`, which has the length given to
    // Reset, followed by the key of the core.
    void KeysOf(std::string_view sequence, std::vector<Key>& keys) const;
    // Turns keys of a sequence into those of the same sequence with open
    // bytes at positions [begin, end): the blocks there are open, and the
    // core with them.
    void OpenRange(std::vector<Key>& keys, size_t begin, size_t end) const;

    // Adds haplotype Count() with the keys of its sequence.
    void Add(const std::vector<Key>& keys);

    bool HoldsWildcards(uint32_t index) const { return openBlocks[index] != 0; }
    bool IsOpen(uint32_t index, size_t block) const { return Row(index)[block] == kOpen; }
    // Where a block starts; BlockStart(BlockCount()) is the length.
    size_t BlockStart(size_t block) const { return starts[block]; }
    // The block that holds `position`, which is below the length.
    size_t BlockOf(size_t position) const
    {
        return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), position) -
                                   starts.begin()) -
               1;
    }

    // Haplotype `index` has taken bases from a record with `recordKeys`; its
    // sequence is now `sequence`. Files the blocks that became determined.
    void Refill(uint32_t index, std::string_view sequence, const std::vector<Key>& recordKeys);

    // The lowest index for which `matches(index)` is true, among the
    // haplotypes that may match a record with `keys`; kNone if there is none.
    // `matches` is the full comparison with the record.
    template <typename Matches>
    uint32_t FirstMatch(const std::vector<Key>& keys, Matches&& matches) const;

    // Whether haplotype `index` may match a record with `keys` as far as the
    // blocks tell: FirstMatch offers no other. A record with more blocks
    // open is offered every haplotype one with fewer is, and more.
    bool Compatible(uint32_t index, const Key* keys) const;
    // Whether a block lies between the edges, where the core is.
    bool Indexed(size_t block) const { return block >= firstIndexed && block < endIndexed; }

private:
    // The low byte of a key (never 0 unless the key is kOpen): enough to rule
    // out nearly every haplotype that conflicts with a record, in a row of
    // keys short enough to read quickly.
    using RowKey = uint8_t;

    // Haplotype indexes by (block, key), each list ascending.
    class Buckets {
    public:
        struct Members {
            const uint32_t* data = nullptr;
            size_t size = 0;
        };

        void Clear();
        Members Find(uint64_t tag) const;
        void Insert(uint64_t tag, uint32_t index);

    private:
        // A single member is held in the slot; more go to `spill`.
        struct Slot {
            uint64_t tag = 0;  // 0: empty (a key is never kOpen)
            uint32_t size = 0;
            uint32_t member = 0;  // the member, or its list in `spill`
        };
        size_t Home(uint64_t tag) const;
        void Grow();

        std::vector<Slot> cells;
        size_t used = 0;
        std::vector<std::vector<uint32_t>> spill;
    };

    // The haplotypes that may match a record as far as one block tells: the
    // same key there, or open there. Two disjoint ascending lists.
    class Stream {
    public:
        Stream() = default;
        Stream(Buckets::Members same, const std::vector<uint32_t>& open)
            : same(same.data),
              sameEnd(same.data + same.size),
              open(open.data()),
              openEnd(open.data() + open.size())
        {
        }
        size_t Size() const { return static_cast<size_t>((sameEnd - same) + (openEnd - open)); }
        bool AtEnd() const { return same == sameEnd && open == openEnd; }
        uint32_t Head() const
        {
            if (same == sameEnd) return *open;
            if (open == openEnd) return *same;
            return std::min(*same, *open);
        }
        // Moves past every entry below `index`.
        void Seek(uint32_t index)
        {
            same = SeekIn(same, sameEnd, index);
            open = SeekIn(open, openEnd, index);
        }

    private:
        static const uint32_t* SeekIn(const uint32_t* at, const uint32_t* end, uint32_t index);

        const uint32_t* same = nullptr;
        const uint32_t* sameEnd = nullptr;
        const uint32_t* open = nullptr;
        const uint32_t* openEnd = nullptr;
    };

    static constexpr size_t kMaxJoined = 4;
    // The streams to join for a record, shortest first, or why none is needed.
    struct Plan {
        enum class Kind { Join, NoCandidate, ScanAll } kind = Kind::ScanAll;
        std::array<Stream, kMaxJoined> streams;
        size_t streamCount = 0;
    };

    static uint64_t Tag(size_t block, Key key) { return (static_cast<uint64_t>(block) << 32) | key; }
    // The core is numbered after the last block. There is none with fewer
    // than two indexed blocks: it would be the one block again.
    size_t Core() const { return blockCount; }
    bool HasCore() const { return endIndexed - firstIndexed >= 2; }
    Key BlockKey(std::string_view sequence, size_t block) const;
    Key CoreKey(const Key* keys) const;
    void File(uint32_t index, size_t block, Key key);
    const RowKey* Row(uint32_t index) const { return rowKeys.data() + size_t{index} * blockCount; }
    Plan PlanJoin(const Key* keys) const;

    size_t length = 0;
    size_t blockCount = 0;
    std::vector<size_t> starts;  // of each block, then the length
    size_t firstIndexed = 0;     // the blocks between the edges
    size_t endIndexed = 0;
    std::vector<RowKey> rowKeys;       // blockCount per haplotype
    std::vector<uint32_t> openBlocks;  // per haplotype, its blocks still open
    Buckets buckets;
    // Per indexed block and the core, the haplotypes open there.
    std::vector<std::vector<uint32_t>> openLists;
};

template <typename Matches>
uint32_t HaplotypeIndex::FirstMatch(const std::vector<Key>& keys, Matches&& matches) const
{
    Plan plan = PlanJoin(keys.data());
    if (plan.kind == Plan::Kind::NoCandidate) return kNone;
    if (plan.kind == Plan::Kind::ScanAll) {
        for (uint32_t index = 0; index < Count(); ++index)
            if (Compatible(index, keys.data()) && matches(index)) return index;
        return kNone;
    }
    // The haplotypes in every stream, in ascending order: each stream in turn
    // skips to the highest head seen, until all heads agree.
    const std::span<Stream> streams(plan.streams.data(), plan.streamCount);
    uint32_t candidate = 0;
    for (;;) {
        bool agreed = true;
        for (Stream& stream : streams) {
            stream.Seek(candidate);
            if (stream.AtEnd()) return kNone;
            if (stream.Head() != candidate) {
                candidate = stream.Head();
                agreed = false;
                break;
            }
        }
        if (!agreed) continue;
        if (Compatible(candidate, keys.data()) && matches(candidate)) return candidate;
        ++candidate;
    }
}

}  // namespace Rozideve
