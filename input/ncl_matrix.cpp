#include "input/ncl_matrix.h"

#include <ncl/ncl.h>
#include <ncl/nxsmultiformat.h>

#include <array>
#include <cctype>
#include <istream>
#include <limits>
#include <map>
#include <set>
#include <streambuf>
#include <vector>

namespace Rozideve {

namespace {

// The library, quiet: what it would print goes nowhere, its errors come as
// exceptions. Only TAXA, DATA and CHARACTERS blocks are read.
class QuietReader : public MultiFormatReader {
public:
    QuietReader()
        : MultiFormatReader(
              PublicNexusReader::NEXUS_TAXA_BLOCK_BIT | PublicNexusReader::NEXUS_CHARACTERS_BLOCK_BIT,
              NxsReader::IGNORE_WARNINGS)
    {
    }
    void NexusWarn(const std::string&, NxsWarnLevel, file_pos, long, long) override {}
    void SkippingBlock(NxsString) override {}
    void SkippingDisabledBlock(NxsString) override {}
    void statusMessage(const std::string&) const override {}
};

// The text as a stream without a copy of it: an alignment is read whole, and
// a second copy would be as large.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(const std::string& text)
    {
        char* start = const_cast<char*>(text.data());  // only ever read
        setg(start, start, start + text.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode) override
    {
        const off_type base = from == std::ios_base::beg   ? 0
                              : from == std::ios_base::cur ? gptr() - eback()
                                                           : egptr() - eback();
        return Place(base + offset);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        return Place(off_type(position));
    }

private:
    pos_type Place(off_type at)
    {
        if (at < 0 || at > egptr() - eback()) return pos_type(off_type(-1));
        setg(eback(), eback() + at, egptr());
        return pos_type(at);
    }
};

MultiFormatReader::DataFormatType TypeOf(NclMatrix::Syntax syntax)
{
    switch (syntax) {
        case NclMatrix::Syntax::Nexus:
            return MultiFormatReader::NEXUS_FORMAT;
        case NclMatrix::Syntax::RelaxedPhylip:
            return MultiFormatReader::RELAXED_PHYLIP_DNA_FORMAT;
        case NclMatrix::Syntax::RelaxedInterleavedPhylip:
            return MultiFormatReader::INTERLEAVED_RELAXED_PHYLIP_DNA_FORMAT;
        case NclMatrix::Syntax::StrictPhylip:
            return MultiFormatReader::PHYLIP_DNA_FORMAT;
        case NclMatrix::Syntax::StrictInterleavedPhylip:
            return MultiFormatReader::INTERLEAVED_PHYLIP_DNA_FORMAT;
        case NclMatrix::Syntax::Clustal:
            break;
    }
    return MultiFormatReader::ALN_DNA_FORMAT;
}

bool Nucleotides(NxsCharactersBlock::DataTypesEnum type)
{
    return type == NxsCharactersBlock::dna || type == NxsCharactersBlock::rna ||
           type == NxsCharactersBlock::nucleotide;
}

// IUPAC codes by the set of bases they stand for: bit 0 A, 1 C, 2 G, 3 T.
constexpr std::array<char, 16> kCodes = {'-', 'A', 'C', 'M', 'G', 'R', 'S', 'V',
                                         'T', 'W', 'Y', 'H', 'K', 'D', 'B', 'N'};

// Some readings of the library (interleaved PHYLIP) keep a byte that is no
// state as an invalid code rather than refuse it, or rows of other lengths.
bool Valid(const NxsCharactersBlock& block, NclMatrix::Refusal& refusal)
{
    const unsigned length = block.GetNCharTotal();
    for (unsigned record = 0; record < block.GetNTaxTotal(); ++record) {
        const NxsDiscreteStateRow& row = block.GetDiscreteMatrixRow(record);
        // A second DIMENSIONS can leave rows of another length than the last.
        if (row.size() != length) {
            refusal.message = "Record " + std::to_string(record + 1) + " (\"" + block.GetTaxonLabel(record) +
                              "\") holds " + std::to_string(row.size()) + " characters, not the " +
                              std::to_string(length) + " of NCHAR";
            refusal.position = std::numeric_limits<long long>::max();
            return false;
        }
        for (size_t site = 0; site < row.size(); ++site) {
            const NxsDiscreteStateCell code = row[site];
            if (code == NXS_MISSING_CODE || code == NXS_GAP_STATE_CODE) continue;
            const NxsDiscreteDatatypeMapper* mapper =
                block.GetDatatypeMapperForChar(static_cast<unsigned>(site));
            if (code >= 0 && mapper && code <= mapper->GetHighestStateCode()) continue;
            refusal.message = "Record " + std::to_string(record + 1) + " (\"" + block.GetTaxonLabel(record) +
                              "\") holds a character that is not a nucleotide code at position " +
                              std::to_string(site + 1);
            // The whole text was read: no other reading went further.
            refusal.position = std::numeric_limits<long long>::max();
            return false;
        }
    }
    return true;
}

}  // namespace

struct NclMatrix::Library {
    // The blocks the reader made are its client's to free.
    ~Library() { reader.DeleteBlocksFromFactories(); }

    // What each state code of `mapper` is written as, from the gap's code
    // (-2) on: the IUPAC code of its set of bases, `-` for the gap, `N` for
    // missing data; RNA's fourth symbol is U, kept as the FASTA reader keeps it.
    const std::vector<char>& Codes(const NxsDiscreteDatatypeMapper& mapper)
    {
        std::vector<char>& codes = codesByMapper[&mapper];
        if (!codes.empty()) return codes;
        const std::string symbols = mapper.GetSymbols();
        const bool rna = symbols.size() > 3 && std::toupper(static_cast<unsigned char>(symbols[3])) == 'U';
        codes = {'-', 'N'};
        for (NxsDiscreteStateCell code = 0; code <= mapper.GetHighestStateCode(); ++code) {
            unsigned bases = 0;
            for (const NxsDiscreteStateCell state : mapper.GetStateSetForCode(code))
                if (state >= 0 && state < 4) bases |= 1u << state;
            codes.push_back(bases == 8 && rna ? 'U' : kCodes[bases]);
        }
        return codes;
    }

    QuietReader reader;
    NxsCharactersBlock* block = nullptr;
    std::map<const NxsDiscreteDatatypeMapper*, std::vector<char>> codesByMapper;
};

NclMatrix::NclMatrix() = default;
NclMatrix::~NclMatrix() = default;

bool NclMatrix::Read(const std::string& text, Syntax syntax, Refusal& refusal)
{
    dnaBlocks = 0;
    otherBlocks = false;
    library = std::make_unique<Library>();
    try {
        TextBuffer buffer(text);
        std::istream stream(&buffer);
        library->reader.ReadStream(stream, TypeOf(syntax));
    } catch (const NxsException& error) {
        refusal.message = error.msg;
        refusal.line = error.line;
        refusal.column = error.col;
        refusal.position = static_cast<long long>(error.pos);
        library.reset();
        return false;
    }
    QuietReader& reader = library->reader;
    for (unsigned t = 0; t < reader.GetNumTaxaBlocks(); ++t) {
        NxsTaxaBlock* taxa = reader.GetTaxaBlock(t);
        for (unsigned c = 0; c < reader.GetNumCharactersBlocks(taxa); ++c) {
            NxsCharactersBlock* block = reader.GetCharactersBlock(taxa, c);
            if (!Nucleotides(block->GetDataType())) {
                otherBlocks = true;
                continue;
            }
            if (!library->block) library->block = block;
            ++dnaBlocks;
        }
    }
    if (library->block && !Valid(*library->block, refusal)) {
        library.reset();
        return false;
    }
    return true;
}

size_t NclMatrix::Count() const
{
    return library && library->block ? library->block->GetNTaxTotal() : 0;
}

std::string NclMatrix::Name(size_t record) const
{
    return library->block->GetTaxonLabel(static_cast<unsigned>(record));
}

void NclMatrix::Sequence(size_t record, std::string& sequence) const
{
    const NxsCharactersBlock& block = *library->block;
    const NxsDiscreteStateRow& row = block.GetDiscreteMatrixRow(static_cast<unsigned>(record));
    sequence.resize(row.size());
    const NxsDiscreteDatatypeMapper* mapper = nullptr;
    const std::vector<char>* codes = nullptr;
    for (size_t site = 0; site < row.size(); ++site) {
        const NxsDiscreteDatatypeMapper* siteMapper =
            block.GetDatatypeMapperForChar(static_cast<unsigned>(site));
        if (siteMapper != mapper) {
            mapper = siteMapper;
            codes = &library->Codes(*mapper);
        }
        // Valid made sure that every code is one of the mapper's.
        sequence[site] = (*codes)[static_cast<size_t>(row[site] - NXS_GAP_STATE_CODE)];
    }
}

}  // namespace Rozideve
