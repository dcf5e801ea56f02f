#pragma once
// The writer a run needs for the table's format: none for the .xls, which
// the run writes itself.

#include <functional>
#include <memory>

#include "convert/table_writer.h"
#include "populations/record_populations.h"
#include "table/sheet_table.h"
#include "table/table_format.h"

namespace Rozideve {

// What an .xlsx shows beyond the table, when known.
struct TableExtras {
    // The records' populations, once the records are grouped; null when none.
    std::function<const RecordPopulations*()> populations;
    // The statistics once worked out (it may wait for them); empty when
    // they were not asked for.
    std::function<const SheetTable*()> statistics;
};

std::unique_ptr<TableWriter> MakeTableWriter(TableFormat format, TableExtras extras = {});

}  // namespace Rozideve
