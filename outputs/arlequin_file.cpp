#include "outputs/arlequin_file.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outputs/base_codes.h"
#include "outputs/output_notes.h"
#include "outputs/plain_token.h"

namespace Rozideve {

namespace {

constexpr std::string_view kArlequinCodes = "ACGT-?";

bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

bool IsUnsafe(char c)
{
    return c == '"' || c == '#' || IsControl(c);
}

// Text for within double quotes: a quote would end it early, # starts a
// comment wherever Arlequin meets it, a line break would split the line.
std::string Safe(std::string_view text)
{
    std::string safe(text);
    for (char& c : safe)
        if (IsUnsafe(c)) c = '_';
    return safe;
}

std::string Quoted(std::string_view text, bool& changed)
{
    changed = changed || std::any_of(text.begin(), text.end(), IsUnsafe);
    std::string quoted = "\"";
    quoted += Safe(text);
    quoted += '"';
    return quoted;
}

void WriteComment(TextOutput& out, std::string_view note)
{
    std::string line = "# ";
    for (const char c : note) line.push_back(IsControl(c) ? '_' : c);
    line += '\n';
    out.Write(line);
}

struct Entry {
    uint32_t row;
    uint32_t count;  // above 0
};

struct Sample {
    std::string name;  // quoted
    uint64_t size = 0;
    std::vector<Entry> entries;
};

// The samples with their rows; `namesChanged` counts the names that had
// characters replaced, `namesNumbered` those numbered to stay apart from an
// earlier one: two populations in one sample would merge their counts.
// Gathered by sample first, since the counts are held by row.
std::vector<Sample> ListSamples(const OutputTable& table, uint64_t& namesChanged, uint64_t& namesNumbered)
{
    const size_t rows = table.order.Count();
    std::vector<Sample> samples;
    if (table.populations == nullptr) {
        Sample& all = samples.emplace_back(Sample{"\"all\"", 0, {}});
        for (size_t n = 1; n <= rows; ++n) {
            const size_t count = table.order.At(n).IndividualCount();
            all.size += count;
            all.entries.push_back({static_cast<uint32_t>(n), static_cast<uint32_t>(count)});
        }
        return samples;
    }
    const PopulationCounts& populations = *table.populations;
    const PlainTokens names = DistinctNames(populations.Columns(), Safe);
    namesNumbered = names.numbered;
    for (size_t i = 0; i < names.tokens.size(); ++i) {
        const std::string_view column = populations.Columns()[i];
        if (std::any_of(column.begin(), column.end(), IsUnsafe)) ++namesChanged;
        std::string quoted = "\"";
        quoted += names.tokens[i];
        quoted += '"';
        samples.push_back({std::move(quoted), 0, {}});
    }
    for (size_t n = 1; n <= rows; ++n) {
        for (const PopulationCounts::Cell& cell : populations.Row(n)) {
            Sample& sample = samples[cell.column];
            sample.size += cell.count;
            sample.entries.push_back({static_cast<uint32_t>(n), cell.count});
        }
    }
    return samples;
}

// Every row gets a definition of its own, even where two rows come out as
// the same sequence (U against T, two bytes both written as ?): the samples
// name the rows by the table's labels, so that their counts stay those of
// the table, the map and the other files, which merging the two would undo.
void WriteHaplotypes(const OutputTable& table, const BaseCodes& codes, TextOutput& out)
{
    out.Write(
        "[Data]\n"
        "  [[HaplotypeDefinition]]\n"
        "    HaplListName=\"haplotypes\"\n"
        "    HaplList={\n");
    std::string line;
    for (size_t n = 1; n <= table.order.Count(); ++n) {
        line = "      ";
        line += PlainToken(table.Label(n));
        line += ' ';
        codes.Append(line, table.order.At(n).sequence);
        line += '\n';
        out.Write(line);
    }
    out.Write("    }\n");
}

void WriteSamples(const OutputTable& table, const std::vector<Sample>& samples, TextOutput& out)
{
    out.Write("\n  [[Samples]]\n");
    std::string line;
    for (const Sample& sample : samples) {
        line = "    SampleName=";
        line += sample.name;
        line += "\n    SampleSize=";
        line += std::to_string(sample.size);
        line += "\n    SampleData={\n";
        out.Write(line);
        for (const Entry& entry : sample.entries) {
            line = "      ";
            line += PlainToken(table.Label(entry.row));
            line += ' ';
            line += std::to_string(entry.count);
            line += '\n';
            out.Write(line);
        }
        out.Write("    }\n");
    }
}

}  // namespace

void WriteArlequin(const OutputTable& table, TextOutput& out)
{
    const BaseCodes codes(kArlequinCodes);
    const BaseCodes::Changes changes = codes.Count(table.order);
    uint64_t namesChanged = 0, namesNumbered = 0;
    const std::vector<Sample> samples = ListSamples(table, namesChanged, namesNumbered);
    bool titleChanged = false;
    std::string titleText = "Haplotypes of ";
    titleText += table.inputName;
    const std::string title = Quoted(titleText, titleChanged);

    WriteComment(out, SourceNote(table));
    if (changes.others > 0)
        WriteComment(out, ReplacedBasesNote(changes.others, "Arlequin's DNA alphabet A, C, G, T and -"));
    if (changes.uracils > 0) WriteComment(out, UracilNote(changes.uracils));
    if (const std::string note = LabelNote(table); !note.empty()) WriteComment(out, note);
    if (namesChanged > 0)
        WriteComment(out, Counted(namesChanged, "sample name has", "sample names have")
                              .append(" double quotes, # or control characters written as _"));
    if (namesNumbered > 0)
        WriteComment(out, Counted(namesNumbered, "sample name was", "sample names were")
                              .append(" then equal to an earlier one's and got _2, _3 and so on"));
    if (titleChanged)
        WriteComment(
            out, "The title has the double quotes, # or control characters of the input's name written as _");

    std::string profile = "\n[Profile]\n  Title=";
    profile += title;
    profile += "\n  NbSamples=";
    profile += std::to_string(samples.size());
    profile += "\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n  MissingData='?'\n\n";
    out.Write(profile);
    WriteHaplotypes(table, codes, out);
    WriteSamples(table, samples, out);
}

}  // namespace Rozideve
