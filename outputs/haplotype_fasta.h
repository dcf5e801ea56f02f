#pragma once
// The haplotypes as FASTA, one record per row of the table in table order:
// ">LABEL count=N", then the haplotype's whole sequence (the wildcards that
// later records filled in included), in lines of kFastaLineLength.

#include <cstddef>

#include "outputs/output_table.h"
#include "outputs/text_output.h"

namespace Rozideve {

inline constexpr size_t kFastaLineLength = 60;

void WriteHaplotypeFasta(const OutputTable& table, TextOutput& out);

}  // namespace Rozideve
