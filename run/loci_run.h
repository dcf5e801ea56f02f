#pragma once
// Many loci in one run: each alignment file one locus, converted with the
// same options into one folder as LOCUS plus the table's extension and each
// further file as LOCUS plus its suffix (PathBesideTable: "cytb.map.tsv"),
// then a summary of every locus in that folder. A locus that fails gets a
// row that says why and does not stop the others.
//
// summary.tsv: one row per locus, then one per population when populations
// are known, in the order of the counts' columns; the columns kSummaryColumns
// (variable_positions on the row of all records only), then every column of
// the statistics (StatisticsColumns) when they are asked for but those of a
// name the summary has already, then `note`: the reason a locus failed, or
// the warnings and notes of one that converted (each headed by its title),
// as one line. differentiation.tsv, when populations are known and the
// differentiation is asked for: each locus's rows under a `locus` column.
// Each locus's rows are written as it finishes; each file replaces one at
// its path only once complete (OutputFile).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "messages/message_service.h"
#include "run/conversion_options.h"

namespace Rozideve {

struct Locus {
    std::string path;  // as the user gave it, or the folder's path joined to the file's name
    std::string name;  // the file's name without its alignment and compression extensions
};

// The extensions of the files a folder of loci gives, in lower case; each
// may be followed by one of kCompressionExtensions.
inline constexpr std::array<std::string_view, 15> kAlignmentExtensions{
    ".fasta", ".fas",     ".fa",  ".fna",   ".ffn", ".fsa", ".fst",   ".aln",
    ".clw",   ".clustal", ".nex", ".nexus", ".nxs", ".phy", ".phylip"};
inline constexpr std::array<std::string_view, 5> kCompressionExtensions{".gz", ".bgz", ".xz", ".bz2", ".zst"};

// The files of the batch beside the loci's.
inline constexpr char kSummaryFileName[] = "summary.tsv";
inline constexpr char kDifferentiationFileName[] = "differentiation.tsv";

// The summary's own columns, before the statistics'.
inline constexpr std::array<std::string_view, 6> kSummaryColumns{
    "locus", "population", "records", "length", "haplotypes", "variable_positions"};
inline constexpr char kNoteColumn[] = "note";

// A locus of fewer records is refused: one record has nothing to compare.
inline constexpr size_t kLeastLocusRecords = 2;

// "cytb" of "data/cytb.fasta.gz"; the whole file name when it has no
// alignment extension.
std::string LocusName(std::string_view path);

// The loci of `paths` in their order, a folder's alignment files (hidden ones
// left out, not looking into its folders) in the order of their names. Empty
// when they are taken, else what is wrong: a folder that cannot be read or
// holds no alignment file, two loci of one name, or a locus whose files would
// take the name of the summary or the differentiation.
std::string ListLoci(const std::vector<std::string>& paths, std::vector<Locus>& loci);

struct LociOutcome {
    size_t converted = 0;
    size_t failed = 0;
    // The summary or the differentiation could not be written: why.
    std::string error;
    bool stopped = false;  // the user asked to stop
};

// Converts each locus under `options` (its table path, format and further
// paths replaced by the locus's) into `folder`, which exists. Each locus's
// errors go to `messages` headed by its path; its warnings and notes only
// to the summary; its status texts, success message and summary line
// nowhere.
LociOutcome RunLoci(const std::vector<Locus>& loci, const ConversionOptions& options,
                    const std::string& folder, MessageService& messages);

// "3 loci converted, 1 failed: out/summary.tsv".
std::string LociSummaryLine(const LociOutcome& outcome, const std::string& folder);

}  // namespace Rozideve
