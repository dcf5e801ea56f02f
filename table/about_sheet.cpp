/*
 * Writes the workbook's explanatory sheet as three sections of terms and explanations. The small
 * text functions turn each rule in force into a sentence, and WriteAboutSheet gathers the lines,
 * adding some only when the facts call for them. It then goes over the sections twice: first to
 * count rows and find the longest term, because the layout must be known when the sheet is added,
 * then to write the rows. Both passes have to agree on what takes up a row.
 */
#include "table/about_sheet.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/program_version.h"
#include "xlsx/xlsx_limits.h"

namespace Rozideve {

namespace {

std::string OrderText(RowOrder order)
{
    // Only the Frequency order needs a tie-break in its text, since two haplotypes can have
    // equally many samples but not the same first record.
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
            // Leaves the switch for the sentence after it, which keeps a return on the path of
            // every value.
            break;
    }
    return "A gap is a state like a base.";
}

// Says where the populations came from. For a name field 2 split at an underscore, the text is:
// Field 2 of each record's name, the fields split at "_".
std::string PopulationsText(const TableFacts& facts)
{
    const PopulationRule& rule = facts.populationRule;
    switch (rule.kind) {
        case PopulationRule::Kind::NameField: {
            // Appended piece by piece: GCC 12 at -O3 misreads a literal plus a
            // string.
            std::string text = "Field ";
            text += std::to_string(rule.field);
            text += " of each record's name, the fields split at ";
            // A space or a tab would be invisible between quotes, so these two are named in words.
            if (rule.separator == " ") {
                text += "a space";
            } else if (rule.separator == "\t") {
                text += "a tab";
            } else {
                text += '"';
                text += rule.separator;
                text += '"';
            }
            text += '.';
            return text;
        }
        case PopulationRule::Kind::List:
            // The path is shown as given in the facts; only this kind of rule uses it.
            return "The list file " + facts.populationsPath + ".";
        case PopulationRule::Kind::None:
            break;
    }
    return "None.";
}

std::string SitesText(SiteRule rule)
{
    return rule == SiteRule::Complete
               ? "complete: only the sites where every sequence of the row holds A, C, G or T."
               : "pairwise: each pair of sequences compared at the sites where both hold a base.";
}

// Used both as the width of the second column and as the width its texts are wrapped to when row
// heights are worked out, so the two cannot drift apart.
constexpr double kExplanationWidth = 90;  // characters
constexpr double kLineHeight = 15;        // points, the rows' default

// A term and its explanation, a text or a number.
struct Line {
    std::string term;
    // A number stays a number up to the cell, so the spreadsheet can calculate with it; only the
    // string form is wrapped and measured.
    std::variant<std::string, size_t> explanation;
};

}  // namespace

void WriteAboutSheet(XlsxBook& book, const TableFacts& facts, size_t haplotypes)
{
    const GroupingRules& rules = facts.rules;
    const std::string& id = facts.grouped.identifier;
    // The identifier is put before each number as it stands: "H" gives "labels H1, H2, ...".
    const std::string options = "labels " + id + "1, " + id + "2, ...; reverse complement " +
                                (facts.reverseComplement ? "yes" : "no") + "; " + DescribeRules(rules);
    // Decides three things together: the extra words on the Samples sheet, the "Records left out"
    // line, and that the subtraction for that line cannot wrap below zero.
    const bool leftOut = facts.records > facts.sequences;

    std::string haplotypesText =
        "One row per haplotype: its label, its number of samples (Count), its base at each variable "
        "position (the position in the alignment, counted from 1, heads the column), and the names of its "
        "samples (Samples).";
    // Strictly more: a table with exactly this many positions still fits one sheet, and the
    // sentence about further sheets is left out.
    if (facts.positions.size() > kXlsxPositionsPerSheet)
        haplotypesText += " The positions past the " + std::to_string(kXlsxPositionsPerSheet) +
                          "th go on in \"Haplotypes (2)\" and so on, each with the label, Count and Samples "
                          "columns again.";
    std::string samplesText =
        "One row per record of the input, in the input's order: its number (Record), its name";
    if (facts.populations) samplesText += ", its population";
    samplesText += ", and the haplotype it is counted in";
    if (leftOut) samplesText += ", or why it was left out of the table (Left out)";
    samplesText += ".";
    // The same boundary for records: the sentence appears from one record past the limit.
    if (facts.records > kXlsxMaxDataRows)
        samplesText += " The records past the " + std::to_string(kXlsxMaxDataRows) +
                       "th go on in \"Samples (2)\" and so on.";
    // These two lines are there in every workbook; those for statistics, differentiation and AMOVA
    // follow only if the facts hold such results.
    std::vector<Line> sheets{{"Haplotypes", haplotypesText}, {"Samples", samplesText}};
    if (facts.statistics)
        sheets.push_back(
            {"Statistics",
             std::string("The diversity statistics of all the table's records") +
                 (facts.populations ? ", then of each population, a row each" : ", on one row") +
                 ", under the site rule below (sites): n sequences, L the alignment's length, L_net the "
                 "sites used, h distinct sequences over them, Hd haplotype diversity and its standard "
                 "deviation, S segregating sites, eta mutations, k the mean number of differences between "
                 "two sequences, pi nucleotide diversity and its standard deviation, thetaW Watterson's "
                 "theta and per site, D Tajima's D, haplotypes the table's rows among the records. An "
                 "empty cell is a value that is not defined."});

    if (facts.differentiation)
        sheets.push_back(
            {"Differentiation",
             "Between populations: the pairwise Fst (Hudson, Slatkin & Maddison 1992) and PhiST (a one-level "
             "AMOVA of the pair) as matrices, each value below the diagonal and its permutation p-value "
             "above, "
             "then every statistic as the --differentiation file holds them: a row for all populations, then "
             "one per pair (Dxy, Da, Fst, PhiST, Snn with their p-values, Nm). An empty cell is a value that "
             "is not defined."});
    if (facts.amova)
        sheets.push_back(
            {"AMOVA",
             "The analysis of molecular variance (Excoffier, Smouse & Quattro 1992) as the --amova "
             "file holds it: each source of variation with its degrees of freedom, sum of squares, "
             "variance component and share, and its Phi statistic with its permutation p-value."});

    // Fixed in number, unlike the other two lists; only the identifier and the grouping rules
    // change its wording.
    const std::vector<Line> shows{
        {".", "The same base as haplotype 1 at that position."},
        {"-", "A gap in the alignment."},
        {"N, ?", "An unknown base."},
        {"Haplotype 1 (" + id + "1)",
         "The haplotype with the most samples (of equals, the one whose first record comes first); the "
         "other rows show where they differ from it."},
        {"Order of the rows", OrderText(rules.order)},
        {"Ambiguity codes", AmbiguityText(rules.ambiguity)},
        {"Gaps", GapText(rules.gaps)},
    };

    std::vector<Line> run{
        {"Input file", facts.grouped.inputName},
        {"Options", options},
        {"Populations", PopulationsText(facts)},
    };
    // The rule is read from the computed statistics themselves, so the line names the one their
    // rows were made under.
    if (facts.statistics) run.push_back({"Sites of the statistics", SitesText(facts.statistics->rule)});
    run.push_back({"Records", facts.records});
    // With 100 records and 97 sequences this line shows 3; with none left out there is no line
    // rather than a 0.
    if (leftOut) run.push_back({"Records left out", facts.records - facts.sequences});
    run.push_back({"Haplotypes", haplotypes});
    run.push_back({"Variable positions", facts.positions.size()});
    run.push_back({"Alignment length", facts.alignmentLength});
    run.push_back({"Program", Platform::VersionLine("Rozideve")});

    // The sections point to the lists above instead of copying them, so both passes below read the
    // same lines and the lists must outlive `sections`.
    const std::vector<std::pair<std::string, const std::vector<Line>*>> sections{
        {"The sheets", &sheets}, {"What the table shows", &shows}, {"The run", &run}};
    size_t rows = 0, termLength = 0;
    for (const auto& [heading, lines] : sections) {
        // One row for the heading and one for each line; blank rows are added in the layout.
        rows += 1 + lines->size();
        // Terms are measured as XlsxText returns them, the same form the row heights are worked
        // out from. Headings do not count towards the width.
        for (const Line& line : *lines) termLength = std::max(termLength, XlsxText(line.term).size());
    }

    // The texts wrap within their columns, which fit a landscape page's
    // width: a term and its explanation stay on one row, as tall as they
    // need, and a row never splits between pages.
    const double termWidth = ColumnWidth(termLength);
    SheetLayout layout;
    // One blank row between neighbouring sections, none after the last. Without any optional line
    // the lists hold 2, 7 and 8 lines: 3 + 8 + 9 = 20 rows, and 2 blank ones make 22, which is
    // where `row` ends below.
    layout.rows = rows + sections.size() - 1;
    layout.columns = 2;
    // Each entry gives a first column, a last column and their width, counted from 0.
    layout.widths = {{0, 0, termWidth}, {1, 1, kExplanationWidth}};
    layout.landscape = true;
    layout.fitToWidth = true;
    WorksheetXml* sheet = book.AddSheet("About", layout);
    // Without a sheet nothing is written, and the function returns no sign of it to its caller.
    if (!sheet) return;
    size_t row = 0;
    for (const auto& [heading, lines] : sections) {
        // The blank row is only skipped in the numbering, never started, but it is part of
        // layout.rows. The first section begins at row 0 and so gets none.
        if (row > 0) ++row;  // a blank row between the sections
        sheet->StartRow(row++);
        sheet->Text(0, heading, Style::Header);
        sheet->EndRow();
        for (const Line& line : *lines) {
            // Null when the explanation is a number, which the height and the choice of cell below
            // both rely on.
            const auto* text = std::get_if<std::string>(&line.explanation);
            // The taller of the two cells decides, since a long term can wrap as well; a number
            // asks for no height of its own.
            const double height = std::max(WrappedRowHeight(XlsxText(line.term), termWidth),
                                           text ? WrappedRowHeight(XlsxText(*text), kExplanationWidth) : 0.0);
            // One line takes the default height.
            sheet->StartRow(row++, height > kLineHeight ? height : 0);
            sheet->Text(0, line.term, Style::Wrapped);
            // With `text` null the variant holds its only other type, so the std::get in the other
            // branch cannot throw.
            if (text)
                sheet->Text(1, *text, Style::Wrapped);
            else
                sheet->Number(1, static_cast<double>(std::get<size_t>(line.explanation)), Style::Top);
            sheet->EndRow();
        }
    }
}

}  // namespace Rozideve
