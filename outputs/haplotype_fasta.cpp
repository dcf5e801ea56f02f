#include "outputs/haplotype_fasta.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Rozideve {

void WriteHaplotypeFasta(const OutputTable& table, TextOutput& out)
{
    std::string text;
    for (size_t n = 1; n <= table.order.Count(); ++n) {
        const Haplotype& haplotype = table.order.At(n);
        // Built by appending: GCC 12 at -O3 misreads ">" + std::string as an overlapping copy.
        text.assign(1, '>');
        text += table.Label(n);
        text += " count=";
        text += std::to_string(haplotype.IndividualCount());
        text += '\n';
        const std::string_view sequence = haplotype.sequence;
        for (size_t at = 0; at < sequence.size(); at += kFastaLineLength) {
            text.append(sequence.substr(at, kFastaLineLength));
            text += '\n';
            // Pieces of some kilobytes: the sequence is never copied whole.
            if (text.size() >= 32768) {
                out.Write(text);
                text.clear();
            }
        }
        out.Write(text);
    }
}

}  // namespace Rozideve
