// NEXUS, PHYLIP and Clustal read through the library: a small file for each
// irregularity users meet, its records as the FASTA reader would keep them,
// and the refusals with what they say.

#include "input/alignment_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Rozideve::AlignmentFile;
using Rozideve::ByteSource;
using Rozideve::InputFormat;

namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// What one attempt to read gave, kept as plain values so that a test can compare it after the
// reader is gone.
struct Reading {
    bool read = false;
    std::string problem;
    // Name and sequence of each record, in the order the reader numbers them.
    Records records;
};

// Runs one text through a reader and copies out what it holds, because source and reader both end
// with this function. Records are gathered whether or not the read succeeded; that is how the
// refusal test can see that a refused text leaves none behind.
Reading Read(const std::string& text, InputFormat format)
{
    ByteSource input;
    // Reading from memory spares the cases a file on disk, and lets a text hold odd bytes and line
    // ends exactly as written.
    input.OpenMemory(text);
    AlignmentFile file;
    Reading reading;
    reading.read = file.Read(input, format);
    reading.problem = file.Problem();
    // One string serves the whole loop: Sequence fills it for record i, and emplace_back stores a
    // copy before the next turn.
    std::string sequence;
    for (size_t i = 0; i < file.Count(); ++i) {
        file.Sequence(i, sequence);
        reading.records.emplace_back(file.Name(i), sequence);
    }
    return reading;
}

}  // namespace

// In the first case a dot in a later taxon stands for the first taxon's base in the same column:
// "..C.-" under "ACGTA" gives ACCT-, and "....." in the second block repeats CGRYN. The state sets
// turn into ambiguity letters, {AG} into R and (CT) into Y, and the declared missing letter X into
// N. A doubled quote inside a quoted name is one quote. The huge ntax stands in a bracketed
// comment, so it must not reach the check of declared counts.
TEST(AlignmentFile, ReadsEachShapeUsersHaveIntoTheRecordsFastaWouldGive)
{
    // Strict PHYLIP gives the name the first 10 bytes of the line: "Homo sapieACGTAC" splits into
    // "Homo sapie" and ACGTAC, and "Pan" loses the blanks that pad it. Later interleaved blocks
    // carry no names, so their lines belong to the records by order: ACGT after "ACGTA CGTAC"
    // completes the 14 bases of the first record, and TTTT those of the second.
    const struct {
        const char* what;
        InputFormat format;
        // The byte order mark is a string literal of its own, because a hex escape takes in as
        // many hex digits as follow: joined to the text, the 2 of "2 4" would become part of the
        // last escape.
        std::string text;
        // Letters are expected in upper case and missing data as N, while gaps and the U of RNA
        // stay. In the Clustal case the numbers at the line ends must not become sequence; 13 is
        // the count of bases without the gap, though the record has 14 characters.
        Records records;
    } cases[] = {
        {"NEXUS interleaved, MATCHCHAR against the first taxon, MISSING, quoted names with spaces, "
         "lower case and state sets",
         InputFormat::Nexus,
         "#NEXUS\n[ntax=1000000000 in a comment is no count]\nBEGIN DATA;\n"
         "  DIMENSIONS NTAX=3 NCHAR=10;\n"
         "  FORMAT DATATYPE=DNA MISSING=X GAP=- MATCHCHAR=. INTERLEAVE;\n"
         "MATRIX\n"
         "'first taxon'   ACGTA [São Tomé]\n"
         "'it''s second'  ..C.-\n"
         "'Zürich 3'      acgtx\n"
         "\n"
         "'first taxon'   CG{AG}(CT)N\n"
         "'it''s second'  .....\n"
         "'Zürich 3'      XGTAC\n"
         ";\nEND;\n",
         {{"first taxon", "ACGTACGRYN"}, {"it's second", "ACCT-CGRYN"}, {"Zürich 3", "ACGTNNGTAC"}}},
        {"NEXUS TAXA and CHARACTERS blocks, RNA, the default missing data, Windows line ends",
         InputFormat::Nexus,
         "#NEXUS\r\nBEGIN TAXA;\r\n DIMENSIONS NTAX=2;\r\n TAXLABELS a b;\r\nEND;\r\n"
         "BEGIN CHARACTERS;\r\n DIMENSIONS NCHAR=4;\r\n FORMAT DATATYPE=RNA GAP=-;\r\n MATRIX\r\n a ACGU\r\n "
         "b "
         "?C-U\r\n ;\r\nEND;\r\n",
         {{"a", "ACGU"}, {"b", "NC-U"}}},
        // NEXUS reads an underscore outside quotes as a blank.
        {"NEXUS with a block of trees after the data, which is skipped",
         InputFormat::Nexus,
         "#NEXUS\nbegin data; dimensions ntax=2 nchar=2; format datatype=dna; matrix pop_1 AC b AG; end;\n"
         "begin trees; tree one = (pop_1,b); end;\n",
         {{"pop 1", "AC"}, {"b", "AG"}}},
        {"PHYLIP relaxed, punctuation in the names",
         InputFormat::Phylip,
         "3 6\nHomo_sapiens|GB:AB0001.1 ACGTAC\nPan-troglodytes(2) ACG-AC\n'quoted'/x ?CGTAN\n",
         {{"Homo_sapiens|GB:AB0001.1", "ACGTAC"},
          {"Pan-troglodytes(2)", "ACG-AC"},
          {"'quoted'/x", "NCGTAN"}}},
        {"PHYLIP strict: names of 10 bytes with spaces, and glued to the sequence",
         InputFormat::Phylip,
         " 3 6\nHomo sapieACGTAC\nPan       ACG-AC\nGorilla goNCGTAN\n",
         {{"Homo sapie", "ACGTAC"}, {"Pan", "ACG-AC"}, {"Gorilla go", "NCGTAN"}}},
        {"PHYLIP relaxed interleaved, the sequences in blocks of ten",
         InputFormat::Phylip,
         "2 14\nfirst  ACGTA CGTAC\nsecond ACGTA CGTAA\n\nACGT\nTTTT\n",
         {{"first", "ACGTACGTACACGT"}, {"second", "ACGTACGTAATTTT"}}},
        {"PHYLIP strict interleaved",
         InputFormat::Phylip,
         "2 8\nname one  ACGT\nname two  ACGA\nCCCC\nGGGG\n",
         {{"name one", "ACGTCCCC"}, {"name two", "ACGAGGGG"}}},
        {"PHYLIP with Windows line ends and a byte order mark",
         InputFormat::Phylip,
         "\xEF\xBB\xBF"
         "2 4\r\na ACGT\r\nb ACGA\r\n",
         {{"a", "ACGT"}, {"b", "ACGA"}}},
        {"Clustal in two blocks, with counts at the line ends and the marks beneath",
         InputFormat::Clustal,
         "CLUSTAL W (1.83) multiple sequence alignment\n\n\n"
         "seq1      ACGTACGTAC 10\nseq2      ACGTTCGTAC 10\n          **** *****\n\n"
         "seq1      GG-N 13\nseq2      GA-N 13\n          *\n",
         {{"seq1", "ACGTACGTACGG-N"}, {"seq2", "ACGTTCGTACGA-N"}}},
        {"Clustal with Windows line ends",
         InputFormat::Clustal,
         "CLUSTAL O(1.2.4) multiple sequence alignment\r\n\r\nA  ACGT\r\nB  AC-T\r\n   ** *\r\n",
         {{"A", "ACGT"}, {"B", "AC-T"}}},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since the loop goes on after one.
        SCOPED_TRACE(c.what);
        const Reading reading = Read(c.text, c.format);
        // An expectation and not an assertion, so that a failed read also shows its message in the
        // next check.
        EXPECT_TRUE(reading.read);
        EXPECT_EQ(reading.problem, "");
        EXPECT_EQ(reading.records, c.records);
    }
}

// Covers three kinds of refusal: errors found by the library, checks made on the text before the
// library runs, and texts that parse but hold no single DNA alignment. Messages are compared
// whole, so a change in the library's wording fails here as well as a change in ours.
TEST(AlignmentFile, RefusesWhatItCannotReadSayingWhereAndWhy)
{
    // A declared size is held against the bytes of the text. The PHYLIP case asks for 400000 times
    // 100000 characters, a product beyond 32 bits, from 23 bytes. In NEXUS the two counts may
    // stand in different blocks: 3 taxa from TAXA times 40 characters from CHARACTERS make 120,
    // more than the 106 bytes there. If the taxa alone exceed the text, as 400000 do against 52
    // bytes, the message names only them.
    const struct {
        const char* what;
        InputFormat format;
        std::string text;
        // Columns start at 1 and count bytes. For the NEXUS gap in "a AC-T" the library reports
        // column 6, one past the gap in column 5, whereas our own check puts the control byte of
        // "a AC", the fifth byte, in column 5. The library's character numbers differ by format
        // too: the gap is character 3, counted from 1, but the Q of ACGTQ is character 4, counted
        // from 0.
        std::string problem;
    } cases[] = {
        // The library's words, with the line and column.
        {"PHYLIP with fewer records than it declares", InputFormat::Phylip, "3 4\na ACGT\nb ACGA\n",
         "line 4: Unexpected end of file. Expecting data for 3 taxa, but only found data for 2"},
        // The next name is read on as bases while they are IUPAC codes.
        {"NEXUS with fewer characters than it declares", InputFormat::Nexus,
         "#NEXUS\nbegin data; dimensions ntax=2 nchar=5; format datatype=dna;\nmatrix\na ACGT\nb "
         "ACGA\n;\nend;\n",
         "line 6, column 2: Error reading character 1 for taxon 2 (name \"ACGA\"): Invalid state specified "
         "\";\""},
        {"NEXUS with a gap it does not declare", InputFormat::Nexus,
         "#NEXUS\nbegin data; dimensions ntax=2 nchar=4; format datatype=dna;\nmatrix\na AC-T\nb "
         "ACGA\n;\nend;\n",
         "line 4, column 6: Error reading character 3 for taxon 1 (name \"a\"): Invalid state specified "
         "\"-\""},
        {"NEXUS with Windows line ends: the same line and column", InputFormat::Nexus,
         "#NEXUS\r\nbegin data; dimensions ntax=2 nchar=4; format datatype=dna;\r\nmatrix\r\na AC-T\r\nb "
         "ACGA\r\n;\r\nend;\r\n",
         "line 4, column 6: Error reading character 3 for taxon 1 (name \"a\"): Invalid state specified "
         "\"-\""},
        {"Clustal with a letter no base has", InputFormat::Clustal, "CLUSTAL W\n\nseq1 ACGTQ\nseq2 ACGTA\n",
         "line 3, column 10: Illegal state code \"Q\" found when reading character 4 for taxon seq1"},
        // Ours, before the library sees the text.
        {"nothing but blanks, as Clustal", InputFormat::Clustal, " \r\n\n", "it holds nothing but blanks"},
        {"PHYLIP that declares more than it can hold", InputFormat::Phylip, "400000 100000\nseq ACGT\n",
         "it declares 400000 records of 100000 characters, more than its 23 bytes can hold"},
        {"PHYLIP with a sign before a count", InputFormat::Phylip, "99999999 +999\na ACGT\n",
         "line 1: it does not hold the number of records and their length alone, as PHYLIP's first line "
         "does"},
        {"PHYLIP that declares nothing", InputFormat::Phylip, "0 4\n",
         "its first line declares no records or no characters"},
        {"NEXUS whose count of taxa alone is too large", InputFormat::Nexus,
         "#NEXUS\nbegin data; dimensions ntax=400000 nchar=10;\n",
         "it declares 400000 records, more than its 52 bytes can hold"},
        {"NEXUS whose matrix is too large", InputFormat::Nexus,
         "#NEXUS\nbegin taxa; dimensions ntax = 3; taxlabels a b c; end;\n"
         "begin characters; dimensions nchar=40; end;\n",
         "it declares 3 records of 40 characters, more than its 106 bytes can hold"},
        // The library does not survive these three.
        {"Clustal with a record only in a later block", InputFormat::Clustal,
         "CLUSTAL W\n\nseq1 AC\nseq2 AC\n\nseq1 A\nseq3 A\n",
         "line 7: the record \"seq3\" comes where \"seq2\" should, as the first block has them"},
        {"Clustal with a record twice in a later block", InputFormat::Clustal,
         "CLUSTAL W\n\nseq1 AC\nseq2 AC\n  **\nseq1 A\nseq2 A\nseq1 A\n",
         "line 8: the record \"seq1\" is one more than the first block holds"},
        {"Clustal with a record after a lone carriage return", InputFormat::Clustal,
         "CLUSTAL W\n\nseq1 AC\n\nseq1 AC\rseq1 AC\n",
         "line 6: the record \"seq1\" is one more than the first block holds"},
        {"Clustal with a name alone on its line", InputFormat::Clustal,
         "CLUSTAL W\n\nseq1 AC\n\nseq1\n  GG\n", "line 5: the record \"seq1\" has no sequence on its line"},
        {"Clustal with a record twice in the first block", InputFormat::Clustal,
         "CLUSTAL W\n\nseq1 AC\nseq1 AC\n", "line 4: the record \"seq1\" comes twice in the first block"},
        {"Clustal with bytes beyond ASCII", InputFormat::Clustal, "CLUSTAL W\n\nsé1 AC\n",
         "line 3, column 2: byte 0xC3 is not plain text, which a PHYLIP or Clustal file holds"},
        {"PHYLIP with a control byte", InputFormat::Phylip, "1 4\na AC\x03GT\n",
         "line 2, column 5: byte 0x03 is not plain text, which a PHYLIP or Clustal file holds"},
        {"NEXUS with a byte beyond ASCII for its missing data", InputFormat::Nexus,
         "#NEXUS\nbegin data; dimensions ntax=1 nchar=1; format missing=\xC1;\n",
         "line 2, column 55: byte 0xC1 is not plain text, which NEXUS holds outside quoted names and "
         "comments"},
        // What the library reads, but holds no alignment of DNA.
        {"NEXUS of proteins", InputFormat::Nexus,
         "#NEXUS\nbegin data; dimensions ntax=2 nchar=3; format datatype=protein; matrix a ACD b ACE; end;\n",
         "it holds no DNA characters (its data are of another type)"},
        {"NEXUS without data", InputFormat::Nexus, "#NEXUS\nbegin trees; tree t = (a,b); end;\n",
         "it holds no DNA characters (no DATA or CHARACTERS block)"},
        {"NEXUS of two alignments", InputFormat::Nexus,
         "#NEXUS\nbegin data; dimensions ntax=2 nchar=2; format datatype=dna; matrix a AC b AG; end;\n"
         "begin data; dimensions ntax=2 nchar=2; format datatype=dna; matrix a AC b AG; end;\n",
         "it holds 2 blocks of DNA characters; Rozideve reads one alignment from a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The format comes from the case, so a text is refused by the rules of that format and not
        // for being taken as another.
        const Reading reading = Read(c.text, c.format);
        EXPECT_FALSE(reading.read);
        EXPECT_EQ(reading.problem, c.problem);
        // A refusal may come after some records were parsed, as with the PHYLIP text that ends
        // after two of three; none of them may be left for a caller to use.
        EXPECT_TRUE(reading.records.empty());
    }
}
