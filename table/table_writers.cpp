/*
 * Maps a table format to a new writer that the caller owns; .xls, or a value outside the enum,
 * gives null, so the caller must test the result before use.
 */
#include "table/table_writers.h"

#include "table/tsv_table.h"
#include "table/xlsx_table_writer.h"

namespace Rozideve {

std::unique_ptr<TableWriter> MakeTableWriter(TableFormat format, TableExtras extras)
{
    switch (format) {
        case TableFormat::Xlsx:
            return std::make_unique<XlsxTableWriter>(std::move(extras.populations),
                                                     std::move(extras.statistics));
        case TableFormat::Tsv:
            return std::make_unique<TsvTableWriter>();
        case TableFormat::Xls:
            break;
    }
    return nullptr;
}

}  // namespace Rozideve
