#pragma once
// The haplotype table as an Excel 97 workbook: a header row, then one row per
// haplotype (label, number of individuals, their names) and one column per
// variable position. Positions run on over further worksheets, 253 per sheet,
// each repeating the first three columns.
//
// The workbook model holds the header rows and the formats; the haplotype
// rows go to the save row by row (HaplotypeSheetSource), so no grid of the
// whole table is ever held. WriteHeaderRow, WriteRowLabels and
// WriteHaplotypeRow lay the same table out cell by cell in the model.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "haplotypes/haplotype.h"
#include "haplotypes/reference_sites.h"
#include "haplotypes/table_order.h"
#include "messages/message_service.h"
#include "table/table_writer.h"
#include "xls/writer/workbook_writer.h"

namespace Rozideve {

class ExcelBook;
class ExcelSheet;
class FormatManager;
struct CellStyle;

// The most haplotypes the table has rows for: a worksheet's rows 1 to 65535.
inline constexpr size_t kXlsMaxHaplotypes = 65535;

// Writes and saves the table at `outputPath`, its rows in `order` (at most
// kXlsMaxHaplotypes). Takes over the mask. Tells `messages` the share of rows
// saved, and stops when it asks to (an earlier file at the path stays). ID
// lists too long for one cell are shortened, and one warning says how many
// were, after a successful save. With `set`, the complete file waits there to
// be put in place with the run's other files (see TableFacts::set).
TableWritten WriteHaplotypeWorkbook(const TableOrder& order, const std::string& outputPath,
                                    const std::string& identifier, VariableSiteMask mask,
                                    MessageService& messages, Platform::OutputSet* set = nullptr);

// The Workbook stream WriteHaplotypeWorkbook saves, in memory.
std::vector<uint8_t> RenderHaplotypeStream(const TableOrder& order, const std::string& identifier,
                                           VariableSiteMask mask, SaveThreads threads);

// The header row of every sheet with its widths, adding the sheets the
// positions need. The formats come into being in the order the table first
// uses them: the header's, the positions', then the rows' (RowStyle).
void LayOutHeaders(ExcelBook& book, FormatManager& formats, const std::vector<uint32_t>& positions);
CellStyle RowStyle(FormatManager& formats);

void WriteHeaderRow(ExcelSheet& sheet, FormatManager& formats);
void WriteRowLabels(ExcelBook& book, const std::string& identifier, const Haplotype& haplotype, int n,
                    CellStyle& rowStyle, size_t& shortenedLists);
void WriteHaplotypeRow(const Haplotype& haplotype, ExcelBook& book, const Haplotype& first, int n,
                       const std::string& identifier, const VariableSiteMask& mask, CellStyle& rowStyle,
                       size_t& shortenedLists);

}  // namespace Rozideve
