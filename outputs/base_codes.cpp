#include "outputs/base_codes.h"

namespace Rozideve {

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
        for (const char c : order.At(n).sequence) {
            others += other[static_cast<unsigned char>(c)];
            uracils += c == 'U';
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
    for (size_t i = 0; i < sequence.size(); ++i)
        line[start + i] = codes[static_cast<unsigned char>(sequence[i])];
}

}  // namespace Rozideve
