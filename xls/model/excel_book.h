#pragma once
// The workbook: its globals records, one record-level worksheet and one model
// sheet per sheet, and the compound file it is saved into. Sheet i is the i-th
// BOUNDSHEET of `globals`, the i-th entry of `worksheets` and the sheet that
// the i-th entry of `sheets` refers to.

#include <cstdint>
#include <vector>

#include "xls/model/excel_sheet.h"
#include "xls/model/storage_file.h"
#include "xls/records/workbook.h"
#include "xls/records/worksheet.h"

namespace Rozideve {

class ExcelBook {
public:
    ExcelBook() = default;
    ~ExcelBook();
    ExcelBook(const ExcelBook&) = delete;
    ExcelBook& operator=(const ExcelBook&) = delete;

    // Resets the book to a new workbook with one empty sheet, "Sheet1".
    void CreateNew();
    // Appends a sheet named "Sheet%d" with the first free number.
    ExcelSheet* AddSheet();
    // False when there is no sheet at `index`. Sheets behind it move down and
    // are renumbered.
    bool RemoveSheet(int index);
    int SheetCount() const { return static_cast<int>(worksheets.size()); }
    ExcelSheet* SheetAt(int index) { return sheets.at(index).get(); }
    void RebuildSheets();

    // The save into `storage`, and its steps over the book's own records
    // (building every record first). The writer library defines them.
    bool StoreWorkbookStream();
    void BuildSheetRecords();
    void SetSheetPositions();
    void SetBlockOffsets();
    uint32_t WriteAllRecords(uint8_t* buffer);

    StorageFile storage;
    RurozAreze::Workbook globals;
    std::vector<RurozAreze::Worksheet> worksheets;
    std::vector<SheetRef> sheets;
};

}  // namespace Rozideve
