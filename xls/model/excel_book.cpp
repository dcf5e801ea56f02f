/*
 * Creates, adds and removes sheets while keeping BOUNDSHEET records, worksheets and model sheets
 * in step by position. A model sheet imports its cells as it is constructed, so its worksheet must
 * be in place first. It finds that worksheet by index and not by address, so the vector may move
 * its elements.
 */
#include "xls/model/excel_book.h"

#include <cstdio>
#include <string>

namespace Rozideve {

ExcelBook::~ExcelBook()
{
    storage.Close();
    sheets.clear();
    worksheets.clear();
}

void ExcelBook::CreateNew()
{
    globals = RurozAreze::Workbook();
    worksheets.clear();
    globals.fonts.resize(1);
    globals.xfs.resize(21);
    globals.styles.resize(6);
    globals.boundSheets.resize(1);
    worksheets.emplace_back();
    RebuildSheets();
}

void ExcelBook::RebuildSheets()
{
    // Drops the old model sheets along with any cell changes made only in them, then imports anew
    // from the worksheets.
    sheets.clear();
    for (size_t i = 0; i < worksheets.size(); ++i) {
        sheets.emplace_back(new ExcelSheet(this, static_cast<int32_t>(i)));
        // The sheet's constructor reads cells only, so the column widths are copied here.
        auto& infos = sheets.back()->columnInfos.items;
        const auto& stored = worksheets[i].colInfos.items;
        infos.insert(infos.end(), stored.begin(), stored.end());
    }
}

ExcelSheet* ExcelBook::AddSheet()
{
    const size_t n = globals.boundSheets.size();
    std::string name;
    // The search starts one past the sheet count: with two sheets it tries "Sheet3" first, then
    // "Sheet4" if that name is taken.
    for (size_t k = n + 1;; ++k) {
        name = "Sheet" + std::to_string(k);
        bool taken = false;
        for (const auto& sheet : globals.boundSheets) {
            const auto& narrow = sheet.name.Narrow();
            if (!(sheet.name.Options() & 0x01) && narrow && *narrow == name) {
                taken = true;
                break;
            }
        }
        if (!taken) break;
    }

    RurozAreze::Workbook::BoundSheet record;
    record.position = 0;
    record.visibility = 0;
    record.sheetType = 0;
    record.name.AssignNarrow(name);
    globals.boundSheets.push_back(record);

    worksheets.emplace_back();
    sheets.emplace_back(new ExcelSheet(this, static_cast<int32_t>(worksheets.size() - 1)));
    // A new worksheet's selected flag is cleared, so adding a sheet does not select it.
    worksheets.back().window2.options &= static_cast<uint16_t>(~RurozAreze::Worksheet::Window2::kSelected);
    return sheets.back().get();
}

bool ExcelBook::RemoveSheet(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= globals.boundSheets.size()) return false;
    globals.boundSheets.erase(globals.boundSheets.begin() + index);
    if (static_cast<size_t>(index) < worksheets.size()) worksheets.erase(worksheets.begin() + index);
    if (static_cast<size_t>(index) < sheets.size()) sheets.erase(sheets.begin() + index);
    // Sheets look up their worksheet by `index`; after removing sheet 1 of three, the old sheet 2
    // must become 1.
    for (size_t i = index; i < sheets.size(); ++i) sheets[i]->index = static_cast<int32_t>(i);
    return true;
}

}  // namespace Rozideve
