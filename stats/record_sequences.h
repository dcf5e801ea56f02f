#pragma once
// The records of a run as the statistics read them, without keeping their
// sequences: a record holds its haplotype's bytes wherever it holds a base,
// since grouping joins a base only to the same base or to a wildcard that it
// then fills (under every grouping rule), and it holds no base at its missing
// sites. Each position reads as one of five symbols: A, C, G, T (U counts as
// T) or missing (anything else).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "haplotypes/haplotype.h"
#include "haplotypes/missing_sites.h"
#include "haplotypes/record_log.h"

namespace Rozideve {

inline constexpr uint8_t kMissingSymbol = 4;
inline constexpr size_t kSymbols = 5;

namespace Detail {
constexpr std::array<uint8_t, 256> MakeSymbolTable()
{
    std::array<uint8_t, 256> table{};
    for (uint8_t& symbol : table) symbol = kMissingSymbol;
    table['A'] = 0;
    table['C'] = 1;
    table['G'] = 2;
    table['T'] = 3;
    table['U'] = 3;
    return table;
}
inline constexpr std::array<uint8_t, 256> kSymbolTable = MakeSymbolTable();
}  // namespace Detail

// The symbol of a haplotype's byte (upper case, as the reader leaves it).
inline uint8_t SymbolOf(char byte)
{
    return Detail::kSymbolTable[static_cast<unsigned char>(byte)];
}

struct RecordSequences {
    const HaplotypeList& list;
    const RecordLog& records;
    const MissingSites& missing;
    size_t length;  // of the alignment

    // The haplotype sequence that record `number` (from 1, in the table)
    // reads through.
    const std::string& Through(size_t number) const { return list.At(records.HaplotypeOf(number)).sequence; }
};

}  // namespace Rozideve
