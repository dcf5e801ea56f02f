#include "outputs/base_codes.h"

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

}  // namespace Rozideve
