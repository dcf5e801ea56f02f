/*
 * Writes a table as NEXUS text: head comments, then the taxa, the character matrix and, with
 * populations, the traits. The changes to bases and names are counted before anything is written,
 * because the comments that report them stand above the blocks. One BaseCodes object serves both
 * the counting and the matrix, so the notes and the sequences follow the same codes. The three
 * blocks pass row labels through PlainToken alike; a reader matches rows by these words, so they
 * must stay identical.
 */
#include "outputs/nexus_file.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/base_codes.h"
#include "outputs/output_notes.h"
#include "outputs/plain_token.h"

namespace Rozideve {

namespace {

// As the characters stand: IUPAC's DNA codes, gap and missing data.
constexpr std::string_view kNexusCodes = "ACGTRYSWKMBDHVN-?";

// One comment line. Brackets would end or nest it, quotes could open a
// quoted word in a reader that looks for them first, a semicolon would end a
// command for PopART, and a line break would split it.
void WriteComment(TextOutput& out, std::string_view note)
{
    std::string line = "[";
    for (const char c : note) {
        // The cast matters where char is signed: a byte above 0x7F would be negative, count as
        // below 0x20 and turn a UTF-8 name into underscores. An input named "a[1].fa" is written
        // as "a_1_.fa".
        const bool unsafe = c == '[' || c == ']' || c == ';' || c == '\'' || c == '"' ||
                            static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        line.push_back(unsafe ? '_' : c);
    }
    line += "]\n";
    out.Write(line);
}

void WriteTaxa(const OutputTable& table, TextOutput& out)
{
    const size_t rows = table.order.Count();
    std::string line = "\nBEGIN TAXA;\nDIMENSIONS NTAX=";
    line += std::to_string(rows);
    line += ";\nTAXLABELS\n";
    out.Write(line);
    for (size_t n = 1; n <= rows; ++n) {
        line = PlainToken(table.Label(n));
        line += '\n';
        out.Write(line);
    }
    out.Write(";\nEND;\n");
}

// NCHAR is taken from row 1 and holds for the whole matrix, so the other rows must have the same
// length. A table without rows declares 0 and never asks for row 1.
void WriteCharacters(const OutputTable& table, const BaseCodes& codes, TextOutput& out)
{
    const size_t rows = table.order.Count();
    const size_t length = rows == 0 ? 0 : table.order.At(1).sequence.size();
    std::string line = "\nBEGIN CHARACTERS;\nDIMENSIONS NCHAR=";
    line += std::to_string(length);
    line += ";\nFORMAT DATATYPE=DNA MISSING=? GAP=-;\nMATRIX\n";
    out.Write(line);
    for (size_t n = 1; n <= rows; ++n) {
        line = PlainToken(table.Label(n));
        line += ' ';
        codes.Append(line, table.order.At(n).sequence);
        line += '\n';
        out.Write(line);
    }
    out.Write(";\nEND;\n");
}

// Every row gets every count, zeros included, as PopART expects.
void WriteTraits(const OutputTable& table, const std::vector<std::string>& traits, TextOutput& out)
{
    const PopulationCounts& populations = *table.populations;
    std::string line = "\nBEGIN TRAITS;\nDimensions NTRAITS=";
    line += std::to_string(traits.size());
    line += ";\nFormat labels=yes missing=? separator=Comma;\nTraitLabels";
    for (const std::string& trait : traits) {
        line += ' ';
        line += trait;
    }
    line += ";\nMatrix\n";
    out.Write(line);
    std::vector<uint32_t> counts(traits.size());
    for (size_t n = 1; n <= table.order.Count(); ++n) {
        // The buffer is shared by the rows, and a row's cells need not cover all columns. Without
        // the reset, counts of the row before would stay. With three populations and one cell of
        // column 1, count 4, the line ends in "0,4,0".
        std::fill(counts.begin(), counts.end(), 0);
        for (const PopulationCounts::Cell& cell : populations.Row(n)) counts[cell.column] = cell.count;
        line = PlainToken(table.Label(n));
        line += ' ';
        for (size_t column = 0; column < counts.size(); ++column) {
            if (column > 0) line += ',';
            line += std::to_string(counts[column]);
        }
        line += '\n';
        out.Write(line);
    }
    out.Write(";\nEND;\n");
}

}  // namespace

void WriteNexus(const OutputTable& table, TextOutput& out)
{
    const BaseCodes codes(kNexusCodes);
    const BaseCodes::Changes changes = codes.Count(table.order);
    // Stays empty when no population is known, which later leaves out both the note on names and
    // the TRAITS block.
    PlainTokens traits;
    if (table.populations != nullptr) traits = DistinctPlainTokens(table.populations->Columns());

    out.Write("#NEXUS\n");
    WriteComment(out, SourceNote(table));
    if (changes.others > 0) WriteComment(out, ReplacedBasesNote(changes.others, "the DNA codes of NEXUS"));
    if (changes.uracils > 0) WriteComment(out, UracilNote(changes.uracils));
    if (const std::string note = LabelNote(table); !note.empty()) WriteComment(out, note);
    if (traits.changed > 0) WriteComment(out, PopulationNamesNote(traits.changed, "PopART"));
    for (const BaseCodes::AlikeRows& alike : codes.WrittenAlike(table.order, changes))
        WriteComment(out, AlikeRowsNote(table, alike.rows, alike.uracils, alike.others));

    WriteTaxa(table, out);
    WriteCharacters(table, codes, out);
    // This test also guards WriteTraits, which dereferences the populations without looking.
    if (!traits.tokens.empty()) WriteTraits(table, traits.tokens, out);
}

}  // namespace Rozideve
