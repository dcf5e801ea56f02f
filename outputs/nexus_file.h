#pragma once
// The table as a NEXUS file for haplotype networks: a TAXA block of the row
// labels, a CHARACTERS block of the haplotypes' whole sequences and, when
// populations are known, a TRAITS block of each row's count by population,
// as PopART reads it to draw a network coloured by population. Biopython's
// Bio.Nexus reads the taxa and the matrix.
//
// PopART's reader wants each semicolon last on its line and splits trait
// labels at spaces, so labels and population names go out as plain words
// (see PlainToken); the sequences keep NEXUS's DNA codes (IUPAC, - and ?),
// with U as T and any other byte as ?. A comment at the head names the input
// and says what was changed, and one for each set of rows that are then the
// same sequence says which and why: a reader takes two taxa alike for one.
// The rows' sequences are of one length, as the conversion makes them.

#include "outputs/output_table.h"
#include "outputs/text_output.h"

namespace Rozideve {

void WriteNexus(const OutputTable& table, TextOutput& out);

}  // namespace Rozideve
