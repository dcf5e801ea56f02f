#pragma once
// The table as an Arlequin project (.arp) of DNA haplotypes: the rows'
// sequences as one haplotype list, then one sample per population column
// (PopulationCounts' order, "unknown" included) with the rows it holds and
// their counts, or a single sample "all" of every row's individuals when no
// population is known.
//
// Arlequin's DNA alphabet is A, C, G, T and -: U goes out as T, any other
// byte as ?, the missing-data code the profile declares. Haplotype labels are
// plain words (see PlainToken); sample names and the title go within double
// quotes, with quotes, # and control characters as _. Comment lines at the head
// name the input and say what was changed. The rows' sequences are of one
// length, as the conversion makes them.

#include "outputs/output_table.h"
#include "outputs/text_output.h"

namespace Rozideve {

void WriteArlequin(const OutputTable& table, TextOutput& out);

}  // namespace Rozideve
