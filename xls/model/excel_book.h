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

    // Saving (the serialiser). True when the whole stream was written.
    bool StoreWorkbookStream();
    // The same stream built into memory, for checks without a container;
    // empty when it would be too long for one.
    std::vector<uint8_t> BuildWorkbookStream();
    void BuildSheetRecords();
    void SetSheetPositions();
    void SetBlockOffsets();
    uint32_t WriteAllRecords(uint8_t* buffer);
    // Length of the Workbook stream the records describe now.
    uint64_t StreamLength() const;

    // Books of fewer cells are saved on one thread; larger ones use a second
    // thread (and more, where there are more cores) for each pass of the save.
    uint64_t parallelSaveCells = uint64_t{1} << 18;

    StorageFile storage;
    RurozAreze::Workbook globals;
    std::vector<RurozAreze::Worksheet> worksheets;
    std::vector<SheetRef> sheets;
};

}  // namespace Rozideve
