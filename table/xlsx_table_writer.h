#pragma once
// The haplotype table as an .xlsx workbook laid out for reading: the
// "Haplotypes" sheets, "Samples", "Statistics" when a statistics table is
// given, and "About" (see the emitter of each). At most kXlsxMaxHaplotypes
// haplotypes; sample lists too long for a cell are shortened and a warning
// says how many were, after the file is in place.

#include <functional>

#include "convert/table_writer.h"
#include "populations/record_populations.h"
#include "table/sheet_table.h"

namespace Rozideve {

class XlsxTableWriter : public TableWriter {
public:
    // `populations` gives the records' populations once the records are
    // grouped (null when none are known); it may be empty. `statistics`,
    // when given, gives the statistics table once it is worked out (it may
    // wait for that), null if it never was.
    explicit XlsxTableWriter(std::function<const RecordPopulations*()> populations = {},
                             std::function<const SheetTable*()> statistics = {})
        : populations(std::move(populations)), statistics(std::move(statistics))
    {
    }

    size_t MaxHaplotypes() const override;
    std::string LimitAdvice() const override;
    WorkbookWritten Write(const TableFacts& facts, MessageService& messages) override;

private:
    std::function<const RecordPopulations*()> populations;
    std::function<const SheetTable*()> statistics;
};

}  // namespace Rozideve
