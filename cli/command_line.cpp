/*
 * Turns the program's arguments into a CommandLine that asks for the help, the version or a
 * conversion, or carries an error. MakeParser declares the options to CLI11, which writes some
 * values straight into the CommandLine and leaves as text in Parser those that need checking.
 * ParseCommandLine then checks the words, the numbers and the combinations of options in a fixed
 * order and returns at the first problem. That order matters: the table's format must be known
 * before standard output is accepted for it, and the network method before its tolerance. HelpText
 * builds the same parser, so the help lists the options that parsing knows.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <type_traits>
#include <utility>

#include "haplotypes/identifier.h"
#include "input/input_format.h"
#include "network/network_formats.h"
#include "network/network_links.h"
#include "run/further_files.h"
#include "run/option_choices.h"
#include "table/table_formats.h"
#include "text/utf8_text.h"

namespace Rozideve {

namespace {

// Shared by the help and UsageHint, which both put the program's name before it.
constexpr char kUsage[] = "[OPTIONS] INPUT OUTPUT";

// More permutations than this would take days on any sample worth testing.
constexpr uint64_t kMaxPermutations = 1000000000;

// The width of the help's paragraphs, and of an option's description.
constexpr size_t kHelpWidth = 73;
// Used for descriptions put together at run time through Wrapped. The fixed ones carry their own
// line breaks, which have to be kept near this width by hand.
constexpr size_t kOptionWidth = 49;

// `text` with its spaces turned to line breaks so that no line is wider
// than `width`, where a word allows.
std::string Wrapped(const std::string& text, size_t width)
{
    // Each character is appended once and a break replaces a space in place, so positions in out
    // match those in text. With a width of 5, "aa bb cc" reaches six characters at its second
    // space, which becomes the break: "aa bb", then "cc".
    std::string out;
    size_t lineStart = 0;
    size_t lastSpace = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == ' ') lastSpace = out.size() - 1;
        // A word longer than the width has no space before it on its line, so the line runs on
        // until the next space. A line break already in the text does not reset lineStart and
        // counts like any other character.
        if (out.size() - lineStart > width && lastSpace != std::string::npos && lastSpace > lineStart) {
            out[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
    }
    return out;
}

std::string Description()
{
    return Wrapped(
        "Groups the aligned DNA sequences of a FASTA, NEXUS, PHYLIP or Clustal file into haplotypes (? and N "
        "match any base) "
        "and writes the haplotype table as " +
            DescribedFormats() + ".",
        kHelpWidth);
}

// The extensions of the formats after the default, then the default's:
// ".xlsx, .tsv, else .xls (Excel 97)".
std::string ExtensionChoices()
{
    // The first entry is the default format and is named last, as the "else" case. The list must
    // not be empty, because both subspan(1) and front() need an entry.
    const std::span<const TableFormatInfo> formats = TableFormats();
    std::string text;
    for (const TableFormatInfo& info : formats.subspan(1)) text += std::string(info.extension) + ", ";
    return text + "else " + std::string(formats.front().extension) + " (" +
           std::string(formats.front().about) + ")";
}

constexpr char kFooter[] =
    "Short options combine (-ri PREFIX); -- ends the options, for paths that\n"
    "begin with -. After a conversion one line on standard output sums it up:\n"
    "  40 sequences, 6 haplotypes, 15 variable positions, 1 sheet: OUTPUT\n"
    "OUTPUT or one FILE given as - (or /dev/stdout) goes to standard output,\n"
    "the table there with --format; the summary line then goes to stderr.\n"
    "\n"
    "Exit status: 0 converted, 1 input refused or file not written, 2 usage error,\n"
    "128+N killed by signal N.";

// Each group in the order of its first option, positional arguments among
// the options of their group; value names and several spellings of an option
// written out as the user types them ("-i, --id PREFIX").
class GroupedHelp : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const override
    {
        // The spellings of all options are gathered before any line is written, because the widest
        // one sets the column of the descriptions for every group.
        std::vector<std::pair<std::string, const CLI::Option*>> rows;
        size_t width = 0;
        for (const CLI::Option* option : app->get_options()) {
            rows.emplace_back(Spelling(*option), option);
            width = std::max(width, rows.back().first.size());
        }
        std::string text = "Usage: " + name + " " + kUsage + "\n\n" + app->get_description() + "\n";
        for (const std::string& group : app->get_groups()) {
            text += "\n" + group + ":\n";
            for (const auto& [spelling, option] : rows) {
                if (option->get_group() != group) continue;
                // The description begins at column width + 4: two spaces, the spelling padded to
                // width, two more. With a width of 20, the 15 characters of "-i, --id PREFIX" are
                // followed by 7 spaces. The lines after a break in the description are indented by
                // the same width + 4.
                std::string line = "  " + spelling + std::string(width - spelling.size() + 2, ' ');
                for (const char c : option->get_description()) {
                    line += c;
                    if (c == '\n') line += std::string(width + 4, ' ');
                }
                text += line + "\n";
            }
        }
        return text + "\n" + app->get_footer() + "\n";
    }

private:
    static std::string Spelling(const CLI::Option& option)
    {
        // A positional argument is shown by its bare name, without dashes or a value name.
        if (option.get_positional()) return option.get_name();
        std::string spelling;
        // Short spellings come before long ones, whatever the order of declaration, so
        // "-V,-v,--version" is shown as "-V, -v, --version". The value name follows only when the
        // option expects a value, which leaves flags without one.
        for (const std::string& s : option.get_snames()) spelling += (spelling.empty() ? "-" : ", -") + s;
        for (const std::string& l : option.get_lnames()) spelling += (spelling.empty() ? "--" : ", --") + l;
        if (option.get_items_expected_min() > 0) spelling += " " + option.get_type_name();
        return spelling;
    }
};

// The CLI11 application together with the variables its options write to. CLI11 keeps references
// to these members, so a Parser must stay where it was built; MakeParser therefore hands it out
// through a unique_ptr. The option pointers belong to app and are kept to ask later whether an
// option was given.
struct Parser {
    CLI::App app;
    CLI::Option* input = nullptr;
    CLI::Option* output = nullptr;
    bool version = false;
    bool noTable = false;
    CLI::Option* populationField = nullptr;
    CLI::Option* separator = nullptr;
    CLI::Option* populations = nullptr;
    std::string separatorText;
    // Words as typed, turned into values by ParseCommandLine. Empty can mean either not given or
    // given empty, so the checks ask the option's count() where the difference matters.
    std::string ambiguity, gaps, dots, order, sites, format, inputFormat;
    CLI::Option* network = nullptr;
    std::string networkFormat, networkMethod, epsilonText;
    CLI::Option* stats = nullptr;
    CLI::Option* mismatch = nullptr;
    CLI::Option* differentiation = nullptr;
    CLI::Option* amova = nullptr;
    std::string permutationsText, seedText;
    // Read here rather than by CLI11, so that a word is refused in our words.
    std::string populationFieldText;
    CLI::Option* maxRecordLength = nullptr;
    std::string maxRecordLengthText;
    CLI::Option* loci = nullptr;
    // The options that name a file, which may not be given empty.
    std::vector<CLI::Option*> files;
};

// Declares every option and binds it to `line` or to the Parser. The CommandLine must outlive the
// parsing and stay in place, since CLI11 writes its fields by reference. It must also still hold
// its defaults here, because some of them are quoted in the help.
std::unique_ptr<Parser> MakeParser(const std::string& program, CommandLine& line)
{
    auto parser = std::make_unique<Parser>();
    CLI::App& app = parser->app;
    app.name(program);
    app.description(Description());
    app.footer(kFooter);
    app.formatter(std::make_shared<GroupedHelp>());
    // Checked by ParseCommandLine, which words the errors.
    app.allow_extras();

    // INPUT is declared before OUTPUT because CLI11 fills positional arguments in that order.
    // Neither is marked as required: --loci and --no-table change which paths are needed, so
    // ParseCommandLine counts them itself.
    parser->input = app.add_option("INPUT", line.inputPath,
                                   "the aligned sequences: FASTA, NEXUS, PHYLIP or\n"
                                   "Clustal, told by the content, plain or compressed;\n"
                                   "- reads standard input")
                        ->group("Input");
    // TakeLast, here and on the other named options with a value, makes the last of several
    // repeats win. CLI11's default for a single value is to refuse the repeat.
    app.add_option(
           "--input-format", parser->inputFormat,
           Wrapped("read INPUT as " + InputFormatList() + ", whatever its content looks like", kOptionWidth))
        ->type_name("FORMAT")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("Input");
    app.add_flag("-r,--reverse-complement", line.options.reverseComplement,
                 "use the reverse complement of every sequence")
        ->group("Input");
    // Bound to text and converted by TakeCount, so that a bad number is refused in the same words
    // as for the other numeric options.
    parser->maxRecordLength =
        app.add_option("--max-record-length", parser->maxRecordLengthText,
                       "refuse a record whose name or sequence, or a line\nof the list of populations, is "
                       "longer than N\nbytes (default " +
                           std::to_string(line.options.maxRecordLength) + ")")
            ->type_name("N")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("Input");

    // Goes straight into the options at whatever length it was typed; ParseCommandLine cuts it at
    // the end and adds a warning.
    app.add_option("-i,--id", line.options.identifier,
                   "haplotype identifier: labels are PREFIX1, PREFIX2,\n... (at most " +
                       std::to_string(kMaxIdentifierCharacters) + " characters; longer ones are cut)")
        ->type_name("PREFIX")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("Table");

    // Declares an option that takes one word of a fixed list. The list shown in the help is made
    // from the same table that takeRule looks the word up in, so a new choice in the table appears
    // in both.
    const auto addRule = [&](const std::string& name, std::string& word, const std::string& words,
                             const std::string& description) {
        app.add_option(name, word, description)
            ->type_name(words)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("Table");
    };
    addRule("--ambiguity", parser->ambiguity, JoinedWords(kAmbiguityChoices, "|"),
            "literal: only N and ? match any base (default);\n"
            "match: each IUPAC code matches the bases it\nstands for");
    addRule("--gaps", parser->gaps, JoinedWords(kGapChoices, "|"),
            "state: a gap is a state like a base (default);\n"
            "missing: a gap matches anything; end-missing: only\n"
            "the gaps that begin or end a sequence do");
    addRule("--dots", parser->dots, JoinedWords(kDotChoices, "|"),
            "how a . of the input is read: base: as a base of\n"
            "its own (default); missing: as N; gap: as -");
    addRule("--order", parser->order, JoinedWords(kOrderChoices, "|"),
            "first-seen: the most common haplotype first, the\n"
            "others in order of appearance (default);\n"
            "frequency: all by count, ties in order of appearance");

    parser->output =
        app.add_option(
               "OUTPUT", line.options.outputPath,
               Wrapped("the table to write, in the format its extension names: " + ExtensionChoices() +
                           "; a file there is replaced only once the new one, and every further file, "
                           "is complete",
                       kOptionWidth))
            ->group("Output");
    app.add_flag(
           "--no-table", parser->noTable,
           "write no table, only the further outputs and\nstatistics asked for; OUTPUT is then not given")
        ->group("Output");
    // The word is looked up only after parsing, by FormatOfWord. Until then line.options.format
    // stays unset, which means that the extension of OUTPUT decides.
    app.add_option("--format", parser->format,
                   Wrapped("write the table as " + FormatChoices() + ", whatever the extension of OUTPUT",
                           kOptionWidth))
        ->type_name(FormatWords("|", "|"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("Output");

    // Declares a further output and enters it in files, so that an empty name is refused later.
    // The option's name comes from the FurtherFile table, which TakeStandardOutput also uses in
    // its messages.
    const auto addFile = [&](const std::string& name, std::string& path, const std::string& description) {
        CLI::Option* option = app.add_option(name, path, description)
                                  ->type_name("FILE")
                                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                                  ->group("Further outputs");
        parser->files.push_back(option);
    };
    OutputRequest& outputs = line.options.outputs;
    addFile(InfoOf(FurtherFile::Kind::Map).option, outputs.mapPath,
            "write which haplotype each record joined\n(tab-separated, one line per record, input order)");
    addFile(InfoOf(FurtherFile::Kind::Fasta).option, outputs.fastaPath,
            "write the haplotype sequences as FASTA");
    addFile(InfoOf(FurtherFile::Kind::Counts).option, outputs.countsPath,
            "write the counts of each haplotype by population\n(tab-separated)");
    addFile(InfoOf(FurtherFile::Kind::Nexus).option, outputs.nexusPath,
            "write NEXUS for haplotype networks (PopART), with\nthe counts by population as traits");
    addFile(InfoOf(FurtherFile::Kind::Arlequin).option, outputs.arlequinPath,
            "write an Arlequin project (.arp), one sample per\npopulation");

    // Declared apart from addFile because its group differs and its pointer is needed: --sites is
    // accepted only when --stats or another option that uses the sites was given.
    parser->stats = app.add_option(InfoOf(FurtherFile::Kind::Statistics).option, outputs.statsPath,
                                   "write diversity statistics and tests of\n"
                                   "neutrality (tab-separated), for all records and\n"
                                   "by population; - prints them as a table, and the\n"
                                   "summary line goes to stderr")
                        ->type_name("FILE")
                        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                        ->group("Statistics");
    parser->files.push_back(parser->stats);
    parser->mismatch = app.add_option(InfoOf(FurtherFile::Kind::Mismatch).option, outputs.mismatchPath,
                                      "write the mismatch distributions (tab-separated):\n"
                                      "pairs by number of differences, for all records\n"
                                      "and by population, beside those expected under\n"
                                      "a constant size and a sudden expansion")
                           ->type_name("FILE")
                           ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                           ->group("Statistics");
    parser->files.push_back(parser->mismatch);
    app.add_option("--sites", parser->sites,
                   "the sites of --stats and --mismatch: complete:\n"
                   "only sites where every sequence holds A, C, G or\n"
                   "T (default); pairwise: each pair at the sites\nwhere both do")
        ->type_name(JoinedWords(kSiteChoices, "|"))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("Statistics");

    // Only the path is stored here. TakeNetworkOptions settles the format from --network-format or
    // the extension, and uses this pointer to refuse network settings given without --network.
    parser->network = app.add_option(InfoOf(FurtherFile::Kind::Network).option, outputs.networkPath,
                                     "write the haplotype network: a figure (.svg,\n"
                                     ".pdf, .png) or the graph (.graphml, .dot), as\n"
                                     "the extension of FILE names")
                          ->type_name("FILE")
                          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                          ->group("Network");
    parser->files.push_back(parser->network);
    const auto addNetworkChoice = [&](const std::string& name, std::string& text, const std::string& words,
                                      const std::string& description) {
        app.add_option(name, text, description)
            ->type_name(words)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("Network");
    };
    addNetworkChoice(
        "--network-format", parser->networkFormat, "FORMAT",
        Wrapped("write the network as " + NetworkFormatWords() + ", whatever the extension of FILE",
                kOptionWidth));
    addNetworkChoice("--network-method", parser->networkMethod, JoinedWords(kNetworkMethodChoices, "|"),
                     "mjn: median-joining, which infers missing\n"
                     "ancestors (median vectors; default); msn:\n"
                     "minimum spanning network of the haplotypes alone.\n"
                     "mjn gives up past " +
                         std::to_string(kMedianVectorLimit) + " median vectors");
    // The default in the help is read from a fresh OutputRequest, so it follows the value the
    // program starts from. The --permutations and --seed descriptions do the same.
    addNetworkChoice("--epsilon", parser->epsilonText, "N",
                     "median-joining tolerance, a whole number from 0\n(default " +
                         std::to_string(OutputRequest().epsilon) +
                         "); a larger one adds more median vectors");
    // Like addFile, but returns the option: ParseCommandLine has to know whether either of these
    // two was asked for, as both need populations.
    const auto addBetween = [&](const std::string& name, std::string& path, const std::string& description) {
        CLI::Option* option = app.add_option(name, path, description)
                                  ->type_name("FILE")
                                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                                  ->group("Between populations");
        parser->files.push_back(option);
        return option;
    };
    parser->differentiation =
        addBetween(InfoOf(FurtherFile::Kind::Differentiation).option, outputs.differentiationPath,
                   "write Dxy, Da, Fst, PhiST, Snn and Nm for all\n"
                   "populations and each pair (tab-separated)");
    parser->amova = addBetween(InfoOf(FurtherFile::Kind::Amova).option, outputs.amovaPath,
                               "write the AMOVA (tab-separated), over groups too\n"
                               "when the --populations list gives them");
    // Kept as text for TakeNumber, which allows 0 here, unlike TakeCount. The upper limit,
    // kMaxPermutations, is applied after parsing and is not part of the declaration.
    app.add_option("--permutations", parser->permutationsText,
                   "permutations of each test (default " + std::to_string(OutputRequest().permutations) +
                       "); 0 leaves\nthe p-values empty")
        ->type_name("N")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("Between populations");
    app.add_option("--seed", parser->seedText,
                   "seed of the permutations (default " + std::to_string(OutputRequest().seed) +
                       "): the same\nseed gives the same p-values")
        ->type_name("S")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("Between populations");

    parser->populationField = app.add_option("--population-field", parser->populationFieldText,
                                             "the population is field K (from 1) of each record\nname")
                                  ->type_name("K")
                                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                                  ->group("Populations");
    parser->separator = app.add_option("--field-separator", parser->separatorText,
                                       std::string("the character between the fields of a name\n(default ") +
                                           kDefaultFieldSeparator + ")")
                            ->type_name("C")
                            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                            ->group("Populations");
    // An input, but entered in files all the same, since an empty name is refused for it too.
    parser->populations =
        app.add_option(
               "--populations", outputs.populationsPath,
               "read the populations from FILE: lines of record\nname, tab, population, and for the AMOVA's\n"
               "groups tab, group (no header line)")
            ->type_name("FILE")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->group("Populations");
    parser->files.push_back(parser->populations);
    app.add_flag("--trim-names", outputs.rule.trimNames,
                 "compare the names of the list and the records\nwithout the spaces and tabs at either end")
        ->group("Populations");

    // The option's value is OUTDIR alone. The loci arrive as ordinary arguments, the first two in
    // INPUT and OUTPUT and the rest as leftovers, and TakeLociPaths puts them together again. It
    // also refuses an empty folder name, so this option is not entered in files.
    parser->loci = app.add_option("--loci", line.lociFolder,
                                  "instead of INPUT OUTPUT, FILE...: convert each\n"
                                  "FILE as one locus into OUTDIR (a folder gives\n"
                                  "its alignment files in name order):\n"
                                  "OUTDIR/LOCUS.tsv, or in the --format,\n"
                                  "each further file asked for as OUTDIR/LOCUS\n"
                                  "plus its suffix (.map.tsv, .stats.tsv, ...; the\n"
                                  "FILE of its option is not used), then\n"
                                  "OUTDIR/summary.tsv, one row per locus and\n"
                                  "population, and OUTDIR/differentiation.tsv\n"
                                  "with --differentiation. A locus that fails gets\n"
                                  "a row with the reason and the others go on")
                       ->type_name("OUTDIR")
                       ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                       ->group("Many loci");

    // CLI11 answers this flag by throwing CallForHelp out of parse(), while --version is a plain
    // flag that ParseCommandLine tests afterwards. Setting it here also puts the flag into the
    // Information group with our wording.
    app.set_help_flag("-h,--help", "show this help and exit")->group("Information");
    app.add_flag("-V,-v,--version", parser->version, "show the version and exit")->group("Information");
    return parser;
}

// One byte (names in another encoding than UTF-8 are split by their bytes),
// or the bytes of one UTF-8 character.
bool IsOneCharacter(const std::string& text)
{
    // For longer text the first character is cut off and compared with the whole: the two bytes of
    // a UTF-8 "é" are one character and pass, while "::" loses a byte and does not.
    return text.size() == 1 || (IsValidUtf8(text) && CutCharacters(text, 1).size() == text.size());
}

// A whole number in digits alone (not "+2", " 2" or "2.0"), from `least` to
// `most`: every numeric option is read so. False with the message when
// `text` is not one: it names the option, and the range when the number is
// too large.
bool TakeNumber(const std::string& option, const std::string& text, uint64_t least, uint64_t most,
                uint64_t& value, std::string& error)
{
    // from_chars takes neither leading spaces nor a plus sign, and no minus sign for an unsigned
    // type. Comparing its end with the end of the text refuses anything after the digits. A number
    // too large for 64 bits is still read to its last digit, so it counts as digits and gets the
    // message with the range.
    uint64_t number = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool digits = !text.empty() && end == text.data() + text.size();
    // The message is begun before the outcome is known and cleared on success. With a range of 1
    // to 100, "500" gives "from 1 to 100, not "500"", while "0" and "12x" give "from 1, not ..."
    // without the upper end. On failure value keeps what it held.
    error = "option ";
    error += option;
    error += " takes a whole number from ";
    error += std::to_string(least);
    if (digits && (problem == std::errc::result_out_of_range || (problem == std::errc() && number > most))) {
        error += " to ";
        error += std::to_string(most);
    } else if (digits && problem == std::errc() && number >= least) {
        error.clear();
        value = number;
        return true;
    }
    error += ", not \"";
    error += text;
    error += "\"";
    return false;
}

// The same into a size_t, from 1.
bool TakeCount(const std::string& option, const std::string& text, size_t& value, std::string& error)
{
    // The limit of SIZE_MAX makes the cast below lossless where size_t is narrower than 64 bits.
    // As with TakeNumber, value is untouched when the text is refused.
    uint64_t number = 0;
    if (!TakeNumber(option, text, 1, SIZE_MAX, number, error)) return false;
    value = static_cast<size_t>(number);
    return true;
}

// What an output's path names: standard output by any of its names, another
// descriptor of this program, or a file. A descriptor is written to as it
// stands, never replaced through the file it leads to (which a rename over
// /dev/stdout would do to a log the output is appended to).
enum class OutputKind { File, StandardOutput, OtherDescriptor };

// Decides by the text of the path alone and opens nothing. An empty path, which stands for an
// output not asked for, counts as a file, and so does a relative one.
OutputKind KindOfOutput(const std::string& path)
{
    if (path == OutputRequest::kStandardStream) return OutputKind::StandardOutput;
    if (path.empty() || path[0] != '/') return OutputKind::File;
    // Normalising makes spellings such as "/dev//stdout" and "/dev/./stdout" equal to
    // "/dev/stdout". It has to be the lexical kind: following the links would turn the descriptor
    // into the file behind it, and the comparison would miss it.
    const std::string normal = std::filesystem::path(path).lexically_normal().string();
    if (normal == "/dev/stdout") return OutputKind::StandardOutput;
    if (normal == "/dev/stdin" || normal == "/dev/stderr") return OutputKind::OtherDescriptor;
    for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        if (normal.rfind(folder, 0) != 0) continue;
        // What follows the folder is compared as text: "/dev/fd/1" is standard output, while
        // "/dev/fd/2" is another descriptor.
        return normal.substr(folder.size()) == "1" ? OutputKind::StandardOutput : OutputKind::OtherDescriptor;
    }
    return OutputKind::File;
}

// Standard output by any of its names becomes "-"; another descriptor, two
// outputs there, or a table there without its format are refused.
std::string TakeStandardOutput(CommandLine& line)
{
    // Returns the message, or an empty string when the paths can be used. It needs
    // line.options.format to be settled already, because a table on standard output is refused
    // without one.
    OutputRequest& outputs = line.options.outputs;
    // The paths are held by pointer so that a name of standard output can be rewritten in place.
    // OUTPUT comes first, so in a clash with a further file it is the one named first.
    std::vector<std::pair<std::string, std::string*>> paths = {{"OUTPUT", &line.options.outputPath}};
    for (const FurtherFileInfo& file : FurtherFileInfos())
        paths.emplace_back(file.option, &(outputs.*file.path));
    std::string taken;  // the output that has standard output
    for (const auto& [name, path] : paths) {
        switch (KindOfOutput(*path)) {
            case OutputKind::File:
                break;
            case OutputKind::OtherDescriptor: {
                // The wording follows the kind of output: "the output /dev/fd/3 is a descriptor
                // ..." for the table, "option --map names /dev/fd/3, a descriptor ..." for a
                // further file.
                std::string text = name == "OUTPUT" ? "the output " : "option ";
                if (name != "OUTPUT") {
                    text += name;
                    text += " names ";
                }
                text += *path;
                text += name == "OUTPUT" ? " is " : ", ";
                text +=
                    "a descriptor of this program, not a file: give a file name, or - for standard output";
                return text;
            }
            case OutputKind::StandardOutput:
                // Two outputs on one stream would run into each other, so the second one found is
                // refused, whichever spelling each used.
                if (!taken.empty())
                    return taken + " and " + name +
                           " both name standard output; only one output can go there, give the other a file";
                taken = name;
                *path = OutputRequest::kStandardStream;
                break;
        }
    }
    // This comparison with "-" is enough because the loop has already rewritten the other names of
    // standard output. With --no-table or no OUTPUT the path is empty and the rule does not apply.
    if (line.options.outputPath == OutputRequest::kStandardStream && !line.options.format)
        return "the table goes to standard output, which has no extension to tell its format: give "
               "--format " +
               FormatWords(", ", " or ");
    return {};
}

// The option an argument spells: "--id" of "--id=x", "-i" of "-ri".
std::string OptionSpelled(const std::string& argument)
{
    // In a cluster of short options only the last letter can be waiting for a value in the next
    // argument, so "-ri" stands for "-i". A lone "-" is returned unchanged.
    if (argument.rfind("--", 0) == 0) return argument.substr(0, argument.find('='));
    return argument.size() > 1 ? std::string("-") + argument.back() : argument;
}

// CLI11 reads "--id=" as "--id" with the next argument as its value; here the
// value is empty, as it reads.
std::vector<std::string> SplitEmptyValues(const CLI::App& app, const std::vector<std::string>& arguments)
{
    // For example "--id=" followed by "in.fa" becomes "--id", an empty argument and "in.fa". The
    // work is done in the order typed, before the list is reversed for CLI11, so that the empty
    // value comes right after its option.
    std::vector<std::string> split;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (argument == "--") optionsEnded = true;
        // The first "=" must also be the last character, so "--id=a=" keeps its value "a=". The
        // size asks for at least one letter in the name, and after "--" such an argument is a path
        // and is left alone.
        const bool emptyValue = !optionsEnded && argument.size() > 3 && argument.rfind("--", 0) == 0 &&
                                argument.find('=') == argument.size() - 1;
        const CLI::Option* option =
            emptyValue ? app.get_option_no_throw(argument.substr(0, argument.size() - 1)) : nullptr;
        // Only a known option that takes a value is split. A flag or an unknown name goes on as
        // typed, for CLI11 or LeftoverProblem to deal with.
        if (option && option->get_items_expected_min() > 0) {
            split.push_back(argument.substr(0, argument.size() - 1));
            split.emplace_back();
        } else {
            split.push_back(argument);
        }
    }
    return split;
}

// The edits (a character added, dropped, changed, or two side by side
// swapped) that turn `a` into `b`.
size_t EditDistance(const std::string& a, const std::string& b)
{
    // d[i][j] is the number of edits from the first i characters of a to the first j of b. The
    // first row and column are pure additions and drops, and each other cell needs only cells
    // above it or to its left, so one pass in order fills the table.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // Two neighbours swapped cost one edit instead of two: "sede" is one step from "seed",
            // reached from d[2][2], where both still read "se". The test on i and j keeps the
            // indices from going below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The long options an unknown "--name" was probably meant to be, joined for
// the message ("--population-field or --populations"): those it begins, or
// else the nearest within two edits, and fewer edits than it has characters
// so that a short slip is not matched with anything. Empty when none is near.
std::string NearestOptions(const CLI::App& app, const std::string& spelled)
{
    // The argument must begin with "--", which is dropped here. Lower case lets "--MAP" find
    // --map.
    std::string typed = spelled.substr(2);
    std::transform(typed.begin(), typed.end(), typed.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (typed.empty()) return {};
    std::vector<std::string> begun, nearest;
    size_t nearestDistance = SIZE_MAX;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            // Names that begin with the typed text are collected beside the near ones in one pass,
            // and they win whenever there are any: someone who stops early has made no slip.
            if (name.rfind(typed, 0) == 0) begun.push_back("--" + name);
            const size_t distance = EditDistance(typed, name);
            // The second test keeps short words from matching anything: for two typed characters
            // only one edit is allowed, since two could replace both.
            if (distance > 2 || distance >= typed.size() || distance > nearestDistance) continue;
            // A strictly closer name empties the list and an equally close one joins it, so at the
            // end the list holds all names at the smallest distance.
            if (distance < nearestDistance) nearest.clear();
            nearestDistance = distance;
            nearest.push_back("--" + name);
        }
    }
    const std::vector<std::string>& names = begun.empty() ? nearest : begun;
    std::string joined;
    // Two names are joined as "a or b", three as "a, b or c".
    for (size_t i = 0; i < names.size(); ++i)
        joined += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return joined;
}

// What CLI11 left over: an unknown option before "--", or arguments beyond
// the two paths, which `morePaths` takes when given. Empty when nothing is
// left.
std::string LeftoverProblem(const CLI::App& app, const std::vector<std::string>& leftovers,
                            std::vector<std::string>* morePaths = nullptr)
{
    // The first "--" ends the options; after it each argument is a path, even one that begins with
    // a dash or is a second "--".
    bool optionsEnded = false, extraPath = false;
    for (const std::string& argument : leftovers) {
        if (argument == "--" && !optionsEnded) {
            // Only this first marker is dropped; it is not itself a path.
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // The value after "=" is left out of the message. Only long options get a suggestion.
            // Returning at once means that an unknown option is reported in preference to too many
            // arguments, whichever came first.
            const std::string spelled = argument.substr(0, argument.find('='));
            const std::string nearest = spelled.rfind("--", 0) == 0 ? NearestOptions(app, spelled) : "";
            return "unknown option " + spelled + (nearest.empty() ? "" : "; did you mean " + nearest + "?");
        } else if (morePaths) {
            morePaths->push_back(argument);
        } else {
            extraPath = true;
        }
    }
    return extraPath ? "too many arguments" : "";
}

// The network's format, method and tolerance; false with `line.error` set
// when they are refused.
bool TakeNetworkOptions(Parser& parser, CommandLine& line)
{
    // Runs in three steps, format, method and tolerance, and the last depends on the second. It
    // stores into line.options.outputs as it goes, so a refusal may leave the earlier settings
    // changed; the caller then returns with the error.
    OutputRequest& outputs = line.options.outputs;
    const bool asked = parser.network->count() > 0;
    const bool formatGiven = parser.app.get_option("--network-format")->count() > 0;
    const bool methodGiven = parser.app.get_option("--network-method")->count() > 0;
    const bool epsilonGiven = parser.app.get_option("--epsilon")->count() > 0;
    // Each of these options only shapes the network, so without --network it would have no effect
    // and is refused by name.
    for (const auto& [given, name] :
         {std::pair{formatGiven, "--network-format"}, std::pair{methodGiven, "--network-method"},
          std::pair{epsilonGiven, "--epsilon"}}) {
        if (given && !asked) {
            line.error = "option ";
            line.error += name;
            line.error += " needs --network";
            return false;
        }
    }
    if (!asked) return true;
    // A format given as a word wins over the extension, so "--network-format" can be used with a
    // file name of any ending, or with standard output, which has none.
    if (formatGiven) {
        const std::optional<NetworkFormat> format = NetworkFormatOfWord(parser.networkFormat);
        if (!format) {
            line.error = "option --network-format takes " + NetworkFormatWords() + ", not \"" +
                         parser.networkFormat + "\"";
            return false;
        }
        outputs.networkFormat = *format;
    } else if (const std::optional<NetworkFormat> format = NetworkFormatOfPath(outputs.networkPath)) {
        // An empty path passes here with the format left at its default. The loop over
        // parser->files in ParseCommandLine refuses it later with a message about the missing
        // name.
        outputs.networkFormat = *format;
    } else if (!outputs.networkPath.empty()) {
        line.error = "the network file " + outputs.networkPath + " does not end in " +
                     NetworkFormatExtensions() + ": give a name with one of them, or --network-format " +
                     NetworkFormatWords();
        return false;
    }
    if (methodGiven) {
        const std::optional<NetworkMethod> method = ChoiceOfWord(kNetworkMethodChoices, parser.networkMethod);
        if (!method) {
            line.error = "option --network-method takes " + ListedWords(kNetworkMethodChoices) + ", not \"" +
                         parser.networkMethod + "\"";
            return false;
        }
        outputs.networkMethod = *method;
    }
    if (epsilonGiven) {
        // Compares the method in force, whether given or left at its default, so this has to come
        // after the method was stored. A tolerance with msn is refused even when it is 0.
        if (outputs.networkMethod != NetworkMethod::MedianJoining) {
            line.error = "option --epsilon needs --network-method mjn";
            return false;
        }
        uint64_t epsilon = 0;
        // INT_MAX as the upper limit makes the cast to int below lossless.
        if (!TakeNumber("--epsilon", parser.epsilonText, 0, INT_MAX, epsilon, line.error)) return false;
        outputs.epsilon = static_cast<int>(epsilon);
    }
    return true;
}

// With --loci every path is a locus or a folder of loci. False with
// `line.error` set when they are refused.
bool TakeLociPaths(const Parser& parser, CommandLine& line, const std::vector<std::string>& morePaths)
{
    // Gathers the paths that CLI11 spread over INPUT, OUTPUT and the leftovers, and checks each by
    // its name only; whether it exists is not looked at here.
    if (line.lociFolder.empty()) {
        line.error = "option --loci needs a folder name";
        return false;
    }
    // This order restores the one typed: of a, b, c and d, CLI11 puts a in INPUT and b in OUTPUT,
    // and c and d arrive in morePaths.
    if (parser.input->count() > 0) line.lociPaths.push_back(line.inputPath);
    if (parser.output->count() > 0) line.lociPaths.push_back(line.options.outputPath);
    line.lociPaths.insert(line.lociPaths.end(), morePaths.begin(), morePaths.end());
    // Both fields are emptied because they held loci. Otherwise the checks on the output that
    // follow in ParseCommandLine could take the second locus for the table.
    line.inputPath.clear();
    line.options.outputPath.clear();
    if (line.lociPaths.empty()) {
        line.error = "option --loci needs the alignment files or folders to convert";
        return false;
    }
    for (const std::string& path : line.lociPaths) {
        if (path.empty() || path == OutputRequest::kStandardStream) {
            line.error = "option --loci reads files and folders, not " +
                         (path.empty() ? std::string("an empty name") : "standard input (-)");
            return false;
        }
        // A path that ends like a table is most likely an OUTPUT typed out of habit, so it is
        // refused before it could be read as an alignment.
        for (const TableFormatInfo& format : TableFormats()) {
            const std::string_view extension = format.extension;
            // Keeps the subtraction below from wrapping for short names. A name that is nothing
            // but the extension is let through.
            if (path.size() <= extension.size()) continue;
            std::string tail = path.substr(path.size() - extension.size());
            std::transform(tail.begin(), tail.end(), tail.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (tail != extension) continue;
            line.error = "option --loci writes each table into " + line.lociFolder +
                         ", so no OUTPUT is given: " + path + " ends in " + std::string(extension) +
                         ", which names a table, not an alignment";
            return false;
        }
    }
    return true;
}

}  // namespace

// On a problem the result carries line.error. The action becomes Convert only on the last lines,
// after all checks have passed, so a new check has to stand before that point.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    const auto parser = MakeParser("rozideve-convert", line);
    // The empty values are split off first, since that step needs the arguments in the order typed
    // and the parser to tell options from flags.
    std::vector<std::string> reversed = SplitEmptyValues(parser->app, arguments);
    std::reverse(reversed.begin(), reversed.end());  // CLI11 takes them from the back
    try {
        parser->app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // Returned before any of the checks below, so the help needs no paths.
        line.action = CommandLine::Action::Help;
        return line;
    } catch (const CLI::ArgumentMismatch& e) {
        // Only an option at the very end can lack its value.
        const CLI::Option* option =
            arguments.empty() ? nullptr : parser->app.get_option_no_throw(OptionSpelled(arguments.back()));
        // With "-ri" as the last argument the message is "option -i needs a value". When the last
        // argument is no option that takes a value, CLI11's own words are used.
        line.error = option && option->get_items_expected_min() > 0
                         ? "option " + OptionSpelled(arguments.back()) + " needs a value"
                         : e.what();
        return line;
    } catch (const CLI::ParseError& e) {
        line.error = e.what();
        return line;
    }
    // Tested before the leftovers and the paths, so --version also works without files and beside
    // an option this program does not know.
    if (parser->version) {
        line.action = CommandLine::Action::Version;
        return line;
    }
    const bool loci = parser->loci->count() > 0;
    std::vector<std::string> morePaths;
    // With --loci any number of paths is welcome and the extra ones are collected. Otherwise a
    // third path is an error.
    line.error = LeftoverProblem(parser->app, parser->app.remaining(), loci ? &morePaths : nullptr);
    if (!line.error.empty()) return line;
    line.options.writeTable = !parser->noTable;
    if (loci && parser->noTable) {
        line.error = "option --no-table cannot be used with --loci, whose loci each get a table";
        return line;
    }
    // Each mode needs different paths: --loci at least one locus, --no-table an INPUT and no
    // OUTPUT, and a plain conversion both.
    if (loci) {
        if (!TakeLociPaths(*parser, line, morePaths)) return line;
    } else if (parser->noTable) {
        if (parser->input->count() == 0) {
            line.error = "missing input file";
            return line;
        }
        // CLI11 puts a second path into OUTPUT whatever the mode, so its count shows that one was
        // given, and the message can quote it.
        if (parser->output->count() > 0) {
            line.error = "option --no-table writes no table, so it takes no OUTPUT (\"" +
                         line.options.outputPath + "\" was given)";
            return line;
        }
        if (parser->app.get_option("--format")->count() > 0) {
            line.error = "option --format needs a table, which --no-table leaves out";
            return line;
        }
    } else if (parser->input->count() == 0 || parser->output->count() == 0) {
        line.error = "missing input or output file";
        return line;
    }
    // Refused here, before the input is opened: opening a pipe or a slow
    // file can wait for as long as its writer does.
    if (!loci && line.options.writeTable && line.options.outputPath.empty()) {
        line.error = "the output file name is empty";
        return line;
    }

    // The words of each rule, checked here so that the message lists them.
    const auto takeRule = [&](const std::string& option, const std::string& word, auto& value,
                              const auto& choices) {
        // An option that was not given leaves the default in value. "--gaps=" has an empty word as
        // well but a count above 0, so it goes on to the lookup.
        if (word.empty() && parser->app.get_option(option)->count() == 0) return true;
        if (const auto chosen = ChoiceOfWord(choices, word)) {
            value = *chosen;
            return true;
        }
        line.error = "option " + option + " takes " + ListedWords(choices) + ", not \"" + word + "\"";
        return false;
    };
    // The first refusal ends the chain, so its message is not overwritten by a later one.
    if (!takeRule("--ambiguity", parser->ambiguity, line.options.rules.ambiguity, kAmbiguityChoices) ||
        !takeRule("--gaps", parser->gaps, line.options.rules.gaps, kGapChoices) ||
        !takeRule("--dots", parser->dots, line.options.dots, kDotChoices) ||
        !takeRule("--order", parser->order, line.options.rules.order, kOrderChoices) ||
        !takeRule("--sites", parser->sites, line.options.outputs.sites, kSiteChoices)) {
        return line;
    }
    // Both analyses compare populations. The flag decides below whether --sites, --permutations
    // and --seed have a use, and whether a source of populations is required.
    const bool between = parser->differentiation->count() > 0 || parser->amova->count() > 0;
    if (parser->app.get_option("--sites")->count() > 0 && parser->stats->count() == 0 &&
        parser->mismatch->count() == 0 && !between) {
        line.error = "option --sites needs --stats, --mismatch, --differentiation or --amova";
        return line;
    }
    if (!TakeNetworkOptions(*parser, line)) return line;
    // Digits alone, as --population-field takes them.
    const auto takeCount = [&](const std::string& option, const std::string& text, uint64_t& value,
                               uint64_t most) {
        // An option not given keeps its default and is accepted without looking at the text, which
        // is empty then and would not pass as a number.
        if (parser->app.get_option(option)->count() == 0) return true;
        if (!between) {
            line.error = "option " + option + " needs --differentiation or --amova";
            return false;
        }
        return TakeNumber(option, text, 0, most, value, line.error);
    };
    // The seed may be any 64-bit number, while the permutations are held to kMaxPermutations.
    if (!takeCount("--permutations", parser->permutationsText, line.options.outputs.permutations,
                   kMaxPermutations) ||
        !takeCount("--seed", parser->seedText, line.options.outputs.seed, UINT64_MAX))
        return line;
    // Has to come before TakeStandardOutput and the check of the output's extension, as both
    // accept more once a format was named.
    if (parser->app.get_option("--format")->count() > 0) {
        line.options.format = FormatOfWord(parser->format);
        if (!line.options.format) {
            line.error = "option --format takes " + FormatWords() + ", not \"" + parser->format + "\"";
            return line;
        }
    }
    if (parser->app.get_option("--input-format")->count() > 0) {
        line.options.inputFormat = InputFormatNamed(parser->inputFormat);
        if (!line.options.inputFormat) {
            line.error =
                "option --input-format takes " + InputFormatList() + ", not \"" + parser->inputFormat + "\"";
            return line;
        }
    }
    // Each locus's files are named after it in its folder.
    if (!loci) line.error = TakeStandardOutput(line);
    // An empty string from TakeStandardOutput means that the paths are accepted; names of standard
    // output have then become "-".
    if (!line.error.empty()) return line;
    // Any extension not a table's gets the .xls, but one that names another
    // kind of file is more likely a slip (the alignment given twice, a .csv
    // expected) than a wish for a binary workbook under that name.
    const OtherFileInfo* other = loci ? nullptr : OtherFileOfPath(line.options.outputPath);
    // An explicit --format lifts the refusal: the user has said what to write, whatever the name
    // suggests.
    if (other && !line.options.format) {
        const std::string& path = line.options.outputPath;
        // The ending is cut out of the path itself, so the message quotes it as the user typed it.
        line.error = "the output " + path + " ends in " + path.substr(path.size() - other->extension.size()) +
                     ", which names " + std::string(other->names) +
                     ", not one of the table's formats: give a name ending in " + FormatExtensions() +
                     ", or --format " + std::string(TableFormats().front().word) +
                     " to write the table there anyway";
        return line;
    }
    // In OutputRequest an empty path means that the output was not asked for. Without this check
    // "--map=" would be passed over in silence instead of being reported.
    for (const CLI::Option* option : parser->files) {
        if (option->count() > 0 && option->as<std::string>().empty()) {
            line.error = "option " + option->get_name() + " needs a file name";
            return line;
        }
    }
    if (parser->noTable) {
        const OutputRequest& outputs = line.options.outputs;
        // Empty names given by the user were refused above, so an empty path here means not asked
        // for. The list of populations is not among these paths because it is read, not written. A
        // new further output has to be added both here and to the message.
        bool further = false;
        for (const std::string* path :
             {&outputs.mapPath, &outputs.fastaPath, &outputs.countsPath, &outputs.nexusPath,
              &outputs.arlequinPath, &outputs.statsPath, &outputs.mismatchPath, &outputs.networkPath,
              &outputs.differentiationPath, &outputs.amovaPath})
            further = further || !path->empty();
        if (!further) {
            line.error =
                "option --no-table leaves nothing to write: give one of --map, --haplotypes, --counts, "
                "--nexus, --arlequin, --stats, --mismatch, --network, --differentiation or --amova";
            return line;
        }
    }
    const bool byField = parser->populationField->count() > 0;
    // Fields are counted from 1, and TakeCount refuses 0. The number goes straight into the rule,
    // whose kind is set further down.
    if (byField && !TakeCount("--population-field", parser->populationFieldText,
                              line.options.outputs.rule.field, line.error))
        return line;
    if (parser->maxRecordLength->count() > 0 && !TakeCount("--max-record-length", parser->maxRecordLengthText,
                                                           line.options.maxRecordLength, line.error))
        return line;
    const bool byList = parser->populations->count() > 0;
    // A record can take its population from one source only. Refusing both here lets the choice of
    // rule.kind below test them in any order.
    if (byField && byList) {
        line.error = "options --population-field and --populations exclude each other";
        return line;
    }
    // When both analyses were asked for, the message names --differentiation.
    if (between && !byField && !byList) {
        line.error = std::string("option ") +
                     (parser->differentiation->count() > 0 ? "--differentiation" : "--amova") +
                     " needs --population-field or --populations";
        return line;
    }
    // This and the next check refuse a setting whose source was not chosen: the separator only
    // matters for fields of the name, and trimming only for the list.
    if (parser->separator->count() > 0 && !byField) {
        line.error = "option --field-separator needs --population-field";
        return line;
    }
    if (parser->app.get_option("--trim-names")->count() > 0 && !byList) {
        line.error = "option --trim-names needs --populations";
        return line;
    }
    // Comes after the check above, so a separator without --population-field is reported as such
    // and not for its length.
    if (parser->separator->count() > 0 && !IsOneCharacter(parser->separatorText)) {
        line.error = "option --field-separator takes one character, not \"" + parser->separatorText + "\"";
        return line;
    }
    PopulationRule& rule = line.options.outputs.rule;
    rule.kind = byField  ? PopulationRule::Kind::NameField
                : byList ? PopulationRule::Kind::List
                         : PopulationRule::Kind::None;
    // The text is empty when the option was not given, and the default separator then applies.
    rule.separator = parser->separatorText.empty() ? kDefaultFieldSeparator : parser->separatorText;

    // The limit counts characters but the comparison below counts bytes. That is enough, because a
    // cut always leaves fewer bytes.
    const std::string cut = CutCharacters(line.options.identifier, kMaxIdentifierCharacters);
    if (cut.size() < line.options.identifier.size()) {
        // Too long a prefix is no reason to refuse the conversion, so it goes on with the
        // shortened one, and the warning shows what is used.
        line.warnings.push_back("The haplotype identifier is longer than " +
                                std::to_string(kMaxIdentifierCharacters) + " characters; using \"" + cut +
                                "\".");
        line.options.identifier = cut;
    }
    // Set for each conversion asked for on the command line; there is no option that turns it off.
    line.options.findOrderDependence = true;
    line.action = CommandLine::Action::Convert;
    return line;
}

std::string HelpText(const std::string& program)
{
    // MakeParser needs a CommandLine to bind the options to. Nothing is parsed into this one, but
    // its defaults are quoted in the help, so it has to be a fresh one.
    CommandLine unused;
    const auto parser = MakeParser(program, unused);
    // CLI11 calls GroupedHelp::make_help for this text, with the name given to MakeParser.
    return parser->app.help();
}

// Made from kUsage without building a parser, for a short note where the full help would be too
// long.
std::string UsageHint(const std::string& program)
{
    return "Usage: " + program + " " + kUsage + "\nTry '" + program + " --help' for more information.\n";
}

}  // namespace Rozideve
