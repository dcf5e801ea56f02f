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
    Changes changes;
    for (size_t n = 1; n <= order.Count(); ++n) {
        for (const char c : order.At(n).sequence) {
            if (codes[static_cast<unsigned char>(c)] == c) continue;
            if (c == 'U')
                ++changes.uracils;
            else
                ++changes.others;
        }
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
