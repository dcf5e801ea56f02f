/*
 * Writes the haplotype table as tab-separated text, building one line at a time in strings that
 * are reused from row to row. The writer makes the rows from the grouped records, opens the file
 * or standard output, lets the table function fill it, and then either finishes the file or
 * discards it. The result tells an error, a stop and a written table apart.
 */
#include "table/tsv_table.h"

#include <cstdint>
#include <string>

#include "messages/write_error_text.h"
#include "outputs/output_file.h"
#include "outputs/tsv_field.h"

namespace Rozideve {

namespace {

// What TsvField would quote, for the one-byte fields of the bases.
bool Plain(char base)
{
    return base != '\t' && base != '\n' && base != '\r' && base != '"' && base != ' ';
}

}  // namespace

bool WriteTableTsv(const HaplotypeRows& rows, TextOutput& out, RowProgress* progress)
{
    std::string line = "Haplotype\tCount";
    // Positions count from 0 in the program and from 1 in the header: position 2 heads the column
    // "3".
    for (const uint32_t position : rows.Positions()) line += '\t' + std::to_string(position + 1);
    line += "\tSamples\n";
    out.Write(line);
    std::string bases, samples;
    for (size_t n = 1; n <= rows.Count(); ++n) {
        const Haplotype& haplotype = rows.At(n);
        line.clear();
        AppendTsvField(line, rows.Label(n));
        line += '\t';
        line += std::to_string(haplotype.IndividualCount());
        rows.RowBases(n, bases);
        for (const char base : bases) {
            line += '\t';
            if (Plain(base))
                line += base;
            else
                AppendTsvField(line, std::string_view(&base, 1));
        }
        samples.clear();
        for (size_t i = 0; i < haplotype.individuals.size(); ++i) {
            if (i) samples += ", ";
            samples += haplotype.individuals[i];
        }
        line += '\t';
        AppendTsvField(line, samples);
        line += '\n';
        out.Write(line);
        // Asked once the line is out, so a stop falls between whole lines; without a progress
        // object the loop runs to the end.
        if (progress && !progress->Done(n)) return false;
    }
    return true;
}

TableWritten TsvTableWriter::Write(const TableFacts& facts, MessageService& messages)
{
    const GroupedRecords& grouped = facts.grouped;
    // SIZE_MAX puts no practical limit on the haplotypes, where the .xlsx writer passes
    // kXlsxMaxHaplotypes.
    const HaplotypeRows rows(grouped.order, grouped.identifier, facts.positions, SIZE_MAX,
                             HaplotypeRows::Shown::OnDemand);
    TableWritten result;
    OutputFile file;
    const bool created = facts.outputPath == Platform::kStandardOutput ? file.CreateStandardOutput()
                                                                       : file.Create(facts.outputPath);
    if (!created) {
        result.error = WriteErrorText(facts.outputPath, file.Failure());
        return result;
    }
    RowProgress progress(messages, rows.Count());
    if (!WriteTableTsv(rows, file, &progress)) {
        // The lines written so far are given up, so that half a table is not committed.
        file.Discard();
        result.stopped = true;
        return result;
    }
    const bool finished =
        facts.set ? file.Finish(*facts.set, facts.outputPath, TableNamed(facts.outputPath)) : file.Commit();
    if (!finished) {
        result.error = WriteErrorText(facts.outputPath, file.Failure());
        return result;
    }
    result.written = true;
    result.sheets = 1;
    return result;
}

}  // namespace Rozideve
