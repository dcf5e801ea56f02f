#pragma once
// The haplotype table as a workbook: a header row, then one row per haplotype
// (label, number of individuals, their names) and one column per variable
// position. Positions run on over further worksheets, 253 per sheet, each
// repeating the first three columns.
//
// The workbook model holds the header rows and the formats; the haplotype
// rows go to the save row by row (HaplotypeSheetSource), so no grid of the
// whole table is ever held. BuildHaplotypeWorkbook lays the same table out
// cell by cell in the model, for checks and for callers that want the model.

#include <cstdint>
#include <string>
#include <vector>

#include "convert/haplotype.h"
#include "convert/haplotype_rows.h"
#include "convert/message_service.h"
#include "convert/reference_sites.h"
#include "xls/writer/workbook_writer.h"

namespace Rozideve {

class ExcelBook;
class ExcelSheet;
class FormatManager;
struct CellStyle;

struct WorkbookWritten {
    bool written = false;  // the file is complete and in place
    bool stopped = false;  // not written because the user asked to stop
    // When neither: the message that says why ("Error writing file at ..."
    // with the cause), for the caller to show once it has marked the run
    // failed.
    std::string error;
    int sheets = 0;  // the worksheets of the file written
};

// Writes and saves the table at `outputPath`. Takes over the mask. Tells
// `messages` the share of rows saved, and stops when it asks to (an earlier
// file at the path stays). ID lists too long for one cell are shortened, and
// one warning says how many were, after a successful save. The rows are in
// `order` (see TableOrder).
WorkbookWritten WriteHaplotypeWorkbook(const HaplotypeList& list, const std::string& outputPath,
                                       const std::string& identifier, VariableSiteMask mask,
                                       MessageService& messages, RowOrder order = RowOrder::FirstSeen);

// The Workbook stream WriteHaplotypeWorkbook saves, in memory, for checks.
std::vector<uint8_t> RenderHaplotypeStream(const HaplotypeList& list, const std::string& identifier,
                                           VariableSiteMask mask, SaveThreads threads);

// Lays the whole table out in `book` (made afresh with CreateNew) without
// saving it. Takes over the mask. Returns how many ID lists were shortened.
size_t BuildHaplotypeWorkbook(ExcelBook& book, const HaplotypeList& list, const std::string& identifier,
                              VariableSiteMask mask);

void WriteHeaderRow(ExcelSheet& sheet, FormatManager& formats);
void WriteRowLabels(ExcelBook& book, const std::string& identifier, const Haplotype& haplotype, int n,
                    CellStyle& rowStyle, size_t& shortenedLists);
void WriteHaplotypeRow(const Haplotype& haplotype, ExcelBook& book, const Haplotype& first, int n,
                       const std::string& identifier, const VariableSiteMask& mask, CellStyle& rowStyle,
                       size_t& shortenedLists);

// The ID text of a haplotype: its names joined with ", ". When that is longer
// than a cell can hold, as many whole names as fit, then ", ... (M more)".
// Returns true when the list was shortened.
bool JoinNames(const std::vector<std::string>& names, std::string& text);

// The warning after a table whose `lists` ID lists JoinNames shortened.
std::string ShortenedListsWarning(size_t lists);

}  // namespace Rozideve
