#pragma once
// NEXUS, PHYLIP and Clustal alignments, read whole with the Nexus Class
// Library, so that their records can go through the same grouping as FASTA
// records. The library stays behind this interface: nothing else links it.
//
// Contract:
// - Read takes every byte of the input from its read position to its end
//   (decompressed, as ByteSource gives them; a UTF-8 byte order mark dropped)
//   and parses them as `format` (not FASTA). PHYLIP is tried relaxed, then
//   strict (names of 10 bytes, glued to the sequence or not), each sequential
//   then interleaved; the first reading the library accepts is taken, and
//   when none is, the refusal of the one that went furthest is told.
// - Before the library sees the text, what it does not survive or would
//   misread is refused: text that is empty or blank; a byte beyond ASCII or a
//   control byte (but tabs and line ends) anywhere but in NEXUS's quoted words
//   and comments; counts the input declares (PHYLIP's first line, which must
//   hold them alone, and NEXUS's NTAX and NCHAR) of a matrix of more cells
//   than the input has bytes, since the library sets memory aside for it
//   first; a Clustal block that does not name the records of the first in
//   the same order, each with its sequence on its line. After it, a matrix
//   with a row of another length than NCHAR or a code that is no state.
// - Only DNA, RNA and NUCLEOTIDE data are taken (NEXUS: the one DATA or
//   CHARACTERS block of them; other blocks are skipped).
// - A record's sequence is as the FASTA reader keeps it: upper-case IUPAC
//   codes (the library's state sets written back as their code), `-` for a
//   gap, `N` for missing data (NEXUS MISSING, `?`), MATCHCHAR resolved
//   against the first taxon.
// - Problem() says why Read failed: the library's message with its line and
//   column ("line 4, column 9: ..."), or ours; the caller names the file.

#include <cstddef>
#include <memory>
#include <string>

#include "input/byte_source.h"
#include "input/input_format.h"
#include "input/ncl_matrix.h"

namespace Rozideve {

class AlignmentFile {
public:
    AlignmentFile();
    ~AlignmentFile();
    AlignmentFile(const AlignmentFile&) = delete;
    AlignmentFile& operator=(const AlignmentFile&) = delete;

    bool Read(ByteSource& input, InputFormat format);
    // True when the input could not be read (ByteSource::Failed), rather
    // than parsed: Problem() is then the source's.
    bool ReadFailed() const { return readFailed; }
    const std::string& Problem() const { return problem; }

    size_t Count() const;
    std::string Name(size_t record) const;
    void Sequence(size_t record, std::string& sequence) const;

private:
    std::unique_ptr<NclMatrix> matrix;
    std::string problem;
    bool readFailed = false;
};

}  // namespace Rozideve
