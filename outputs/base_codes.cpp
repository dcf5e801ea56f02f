#include "outputs/base_codes.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "haplotypes/sequence_words.h"

namespace Rozideve {

namespace {

using namespace SequenceWords;

// True when all eight bytes are A, C, G or T, which every format keeps: most
// of a sequence is, and such a word needs no byte looked at one by one.
bool PlainBases(uint64_t word)
{
    return (ZeroBytes(word ^ (kOnes * 'A')) | ZeroBytes(word ^ (kOnes * 'C')) |
            ZeroBytes(word ^ (kOnes * 'G')) | ZeroBytes(word ^ (kOnes * 'T'))) == kHigh;
}

}  // namespace

BaseCodes::BaseCodes(std::string_view kept)
{
    codes.fill('?');
    codes['U'] = 'T';
    for (const char c : kept) codes[static_cast<unsigned char>(c)] = c;
}

BaseCodes::Changes BaseCodes::Count(const TableOrder& order) const
{
    // Branch-free: nearly every byte is kept, and a branch per byte costs
    // more than counting zeros.
    std::array<uint8_t, 256> other{};
    for (int c = 0; c < 256; ++c)
        other[static_cast<size_t>(c)] = codes[static_cast<size_t>(c)] == '?' && c != '?';
    Changes changes;
    for (size_t n = 1; n <= order.Count(); ++n) {
        uint64_t others = 0, uracils = 0;
        const std::string& sequence = order.At(n).sequence;
        const char* bytes = sequence.data();
        size_t i = 0;
        for (; i + 8 <= sequence.size(); i += 8) {
            if (PlainBases(LoadWord(bytes + i))) continue;
            for (size_t j = i; j < i + 8; ++j) {
                others += other[static_cast<unsigned char>(bytes[j])];
                uracils += bytes[j] == 'U';
            }
        }
        for (; i < sequence.size(); ++i) {
            others += other[static_cast<unsigned char>(bytes[i])];
            uracils += bytes[i] == 'U';
        }
        changes.others += others;
        changes.uracils += uracils;
    }
    return changes;
}

void BaseCodes::Append(std::string& line, std::string_view sequence) const
{
    const size_t start = line.size();
    line.resize(start + sequence.size());
    char* out = line.data() + start;
    const char* bytes = sequence.data();
    size_t i = 0;
    for (; i + 8 <= sequence.size(); i += 8) {
        const uint64_t word = LoadWord(bytes + i);
        if (PlainBases(word)) {
            StoreWord(out + i, word);
            continue;
        }
        for (size_t j = i; j < i + 8; ++j) out[j] = codes[static_cast<unsigned char>(bytes[j])];
    }
    for (; i < sequence.size(); ++i) out[i] = codes[static_cast<unsigned char>(bytes[i])];
}

std::vector<BaseCodes::AlikeRows> BaseCodes::WrittenAlike(const TableOrder& order,
                                                          const Changes& changes) const
{
    std::vector<AlikeRows> alike;
    // A row written as it stands is written alike only with a row that is
    // not, so nothing changed means no two rows alike.
    if (changes.uracils == 0 && changes.others == 0) return alike;
    // The rows by the hash of what is written; those of one hash compared
    // written out.
    std::vector<std::pair<size_t, size_t>> hashed;  // (hash, row)
    hashed.reserve(order.Count());
    std::string written;
    for (size_t n = 1; n <= order.Count(); ++n) {
        written.clear();
        Append(written, order.At(n).sequence);
        hashed.emplace_back(std::hash<std::string_view>{}(written), n);
    }
    std::sort(hashed.begin(), hashed.end());
    std::vector<std::string> sameHash;
    for (size_t i = 0; i < hashed.size();) {
        size_t end = i + 1;
        while (end < hashed.size() && hashed[end].first == hashed[i].first) ++end;
        if (end - i > 1) {
            sameHash.assign(end - i, std::string());
            for (size_t k = i; k < end; ++k) Append(sameHash[k - i], order.At(hashed[k].second).sequence);
            std::vector<bool> placed(end - i, false);
            for (size_t k = i; k < end; ++k) {
                if (placed[k - i]) continue;
                AlikeRows set;
                set.rows.push_back(hashed[k].second);
                for (size_t m = k + 1; m < end; ++m) {
                    if (placed[m - i] || sameHash[m - i] != sameHash[k - i]) continue;
                    placed[m - i] = true;
                    set.rows.push_back(hashed[m].second);
                }
                if (set.rows.size() > 1) alike.push_back(std::move(set));
            }
        }
        i = end;
    }
    for (AlikeRows& set : alike) {
        const std::string& first = order.At(set.rows.front()).sequence;
        for (size_t r = 1; r < set.rows.size(); ++r) {
            const std::string& other = order.At(set.rows[r]).sequence;
            for (size_t j = 0; j < first.size(); ++j) {
                if (first[j] == other[j]) continue;
                if (codes[static_cast<unsigned char>(first[j])] == '?')
                    set.others = true;
                else
                    set.uracils = true;  // T against U, the one other pair written alike
            }
        }
    }
    std::sort(alike.begin(), alike.end(),
              [](const AlikeRows& a, const AlikeRows& b) { return a.rows.front() < b.rows.front(); });
    return alike;
}

}  // namespace Rozideve
