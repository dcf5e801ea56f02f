#include "table/about_sheet.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/program_version.h"

namespace Rozideve {

namespace {

std::string OrderText(RowOrder order)
{
    return order == RowOrder::Frequency
               ? "All haplotypes by their number of samples, the most first; among equals, the one whose "
                 "first "
                 "record comes first in the input."
               : "Haplotype 1 first, then the others in the order their first records come in the input.";
}

std::string AmbiguityText(AmbiguityRule rule)
{
    return rule == AmbiguityRule::Match
               ? "Each IUPAC ambiguity code matches the bases it stands for (U counts as T); N and ? match "
                 "anything."
               : "Only N and ? match anything; every other character, ambiguity codes included, matches only "
                 "itself.";
}

std::string GapText(GapRule rule)
{
    switch (rule) {
        case GapRule::Missing:
            return "A gap matches anything, as N does.";
        case GapRule::EndMissing:
            return "The gaps that begin or end a sequence match anything; the others are a state like a "
                   "base.";
        case GapRule::State:
            break;
    }
    return "A gap is a state like a base.";
}

std::string Number(size_t n)
{
    return std::to_string(n);
}

}  // namespace

void WriteAboutSheet(XlsxBook& book, const TableFacts& facts, size_t haplotypes)
{
    const GroupingRules& rules = facts.rules;
    const std::string& id = facts.grouped.identifier;
    const std::string options = "labels " + id + "1, " + id + "2, ...; reverse complement " +
                                (facts.reverseComplement ? "yes" : "no") + "; " + DescribeRules(rules);
    const std::vector<std::pair<std::string, std::string>> shows{
        {"Haplotypes",
         "One row per haplotype: its label, its number of samples (Count), its base at each variable "
         "position (the position in the alignment, counted from 1, heads the column), and the names of its "
         "samples (Samples)."},
        {".", "The same base as haplotype 1 at that position."},
        {"-", "A gap in the alignment."},
        {"N, ?", "An unknown base."},
        {"Haplotype 1 (" + id + "1)",
         "The haplotype with the most samples (of equals, the one whose first record comes first); the "
         "other rows show where they differ from it."},
        {"Order of the rows", OrderText(rules.order)},
        {"Ambiguity codes", AmbiguityText(rules.ambiguity)},
        {"Gaps", GapText(rules.gaps)},
        {"Samples", "Every record of the input with the haplotype it is counted in."},
    };
    std::vector<std::pair<std::string, std::string>> run{
        {"Input file", facts.grouped.inputName},
        {"Options", options},
        {"Records", Number(facts.records)},
        {"Haplotypes", Number(haplotypes)},
        {"Variable positions", Number(facts.positions.size())},
        {"Alignment length", Number(facts.alignmentLength)},
        {"Program", Platform::VersionLine("Rozideve")},
    };
    if (facts.records > facts.sequences)
        run.insert(run.begin() + 3, {"Records left out", Number(facts.records - facts.sequences)});

    SheetLayout layout;
    layout.rows = shows.size() + run.size() + 3;
    layout.columns = 2;
    layout.widths = {{0, 0, 22}, {1, 1, 100}};
    WorksheetXml* sheet = book.AddSheet("About", layout);
    if (!sheet) return;
    size_t row = 0;
    const auto heading = [&](const std::string& text) {
        sheet->StartRow(row++);
        sheet->Text(0, text, Style::Header);
        sheet->EndRow();
    };
    const auto lines = [&](const std::vector<std::pair<std::string, std::string>>& pairs) {
        for (const auto& [what, text] : pairs) {
            sheet->StartRow(row++);
            sheet->Text(0, what);
            sheet->Text(1, text);
            sheet->EndRow();
        }
    };
    heading("What the table shows");
    lines(shows);
    ++row;
    heading("The run");
    lines(run);
}

}  // namespace Rozideve
