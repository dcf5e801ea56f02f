// Any sequence of calls on the workbook model, ending in a save: cells
// anywhere in the grid (columns beyond 255 included), every kind of value,
// cell formats, merge spans, column widths, sheets added and removed, saves
// in between. Every stream saved must read back, and saving twice without a
// change in between must give the same bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/stream_walker.h"
#include "xls/model/excel_book.h"
#include "xls/writer/workbook_writer.h"

namespace {

// Keep one input's work bounded: the grid is dense, so a cell at row 60000
// makes all 60001 rows. A sheet of one column may still reach row 65535.
constexpr size_t kCellBudget = 1 << 17;
constexpr size_t kSheetCells = 1 << 14;
constexpr size_t kColumnCells = 1 << 16;
constexpr size_t kTextBudget = 1 << 20;
constexpr int kMaxSaves = 3;  // besides the final one
constexpr int kMaxSheets = 12;
constexpr int kMaxCalls = 2000;

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : at(data), left(size) {}
    bool Empty() const { return left == 0; }
    uint8_t U8()
    {
        if (left == 0) return 0;
        --left;
        return *at++;
    }
    uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
    uint32_t U32() { return U16() | static_cast<uint32_t>(U16()) << 16; }
    uint64_t U64() { return U32() | static_cast<uint64_t>(U32()) << 32; }

private:
    const uint8_t* at;
    size_t left;
};

class Session {
public:
    explicit Session(const uint8_t* data, size_t size) : in(data, size) { book.CreateNew(); }

    void Run()
    {
        for (int calls = 0; calls < kMaxCalls && !in.Empty(); ++calls) Step();
        Save("final save");
        // Saving again gives the same stream, also on several threads (which
        // large books take).
        const std::vector<uint8_t> again = Rozideve::RenderWorkbookStream(
            Rozideve::ModelBookContent(book).Content(), Rozideve::SaveThreads{4, 0});
        if (again != saved) {
            std::fprintf(stderr, "saving twice gave different streams (%zu and %zu bytes)\n", saved.size(),
                         again.size());
            std::abort();
        }
    }

private:
    size_t CellsInUse()
    {
        size_t cells = 0;
        for (int s = 0; s < book.SheetCount(); ++s) {
            const auto* sheet = book.SheetAt(s);
            cells += static_cast<size_t>(sheet->rowCount) * static_cast<size_t>(sheet->columnCount);
        }
        return cells;
    }

    // The current cell, or null when there is none or reaching it would
    // grow the grid past the budget.
    Rozideve::ExcelCell* Current()
    {
        if (book.SheetCount() == 0) return nullptr;
        sheetIndex = std::min(sheetIndex, book.SheetCount() - 1);
        Rozideve::ExcelSheet* sheet = book.SheetAt(sheetIndex);
        if (column > Rozideve::ExcelSheet::kMaxColumn) {
            if (sheet->CellAt(row, column) != nullptr) Abort("CellAt gave a cell beyond column 255");
            return nullptr;
        }
        const size_t rows = std::max(sheet->rowCount, row + 1);
        const size_t columns = std::max(sheet->columnCount, column + 1);
        const size_t now = static_cast<size_t>(sheet->rowCount) * sheet->columnCount;
        if (rows * columns > (columns == 1 ? kColumnCells : kSheetCells)) return nullptr;
        if (CellsInUse() - now + rows * columns > kCellBudget) return nullptr;
        Rozideve::ExcelCell* cell = sheet->CellAt(row, column);
        if (cell == nullptr) Abort("CellAt gave no cell inside the grid's range");
        return cell;
    }

    std::string Text(bool longText)
    {
        size_t length = longText ? in.U16() : in.U8();
        length = std::min(length, kTextBudget - std::min(kTextBudget, textUsed));
        textUsed += length;
        std::string text(length, static_cast<char>(in.U8()));
        // Short texts take their bytes from the input, long ones repeat one.
        if (!longText)
            for (auto& c : text) c = static_cast<char>(in.U8());
        return text;
    }

    std::u16string WideText(bool longText)
    {
        size_t length = longText ? in.U16() : in.U8() / 2;
        length = std::min(length, (kTextBudget - std::min(kTextBudget, textUsed)) / 2);
        textUsed += 2 * length;
        std::u16string text(length, static_cast<char16_t>(in.U16()));
        if (!longText)
            for (auto& c : text) c = static_cast<char16_t>(in.U16());
        return text;
    }

    void Step()
    {
        switch (in.U8() % 16) {
            case 0:
                sheetIndex = book.SheetCount() ? in.U8() % book.SheetCount() : 0;
                break;
            case 1:
                row = in.U16();
                column = in.U16() % 300;
                // Far rows are slow to save: one time in eight.
                if (in.U8() % 8) row %= 2048;
                Current();
                break;
            case 2:  // a row near the top of the sheet, where most cells are
                row = in.U8() % 64;
                column = in.U8();
                Current();
                break;
            case 3:
            case 4: {
                const std::string text = Text(in.U8() & 1);
                if (auto* cell = Current()) cell->AssignText(text);
                break;
            }
            case 5: {
                const std::u16string text = WideText(in.U8() & 1);
                if (auto* cell = Current()) cell->AssignWideText(text);
                break;
            }
            case 6: {
                const auto value = static_cast<int32_t>(in.U32());
                if (auto* cell = Current()) cell->AssignInteger(value);
                break;
            }
            case 7: {
                const uint64_t bits = in.U64();
                double value;
                std::memcpy(&value, &bits, sizeof value);
                if (auto* cell = Current()) cell->AssignDouble(value);
                break;
            }
            case 8: {
                const auto value = static_cast<int32_t>(in.U32());
                if (auto* cell = Current()) cell->AssignRk(value);
                break;
            }
            case 9: {
                const uint32_t xf = in.U8() < 200 ? in.U8() : in.U32();
                if (auto* cell = Current()) cell->SetXfIndex(xf);
                break;
            }
            case 10: {
                const auto rows = static_cast<int16_t>(in.U16());
                const auto columns = static_cast<int16_t>(in.U16());
                if (auto* cell = Current()) {
                    cell->SetMergeRows(rows);
                    cell->SetMergeColumns(columns);
                }
                break;
            }
            case 11: {
                const int at = in.U16() % 300;
                const uint16_t width = in.U16();
                if (book.SheetCount() > 0)
                    book.SheetAt(std::min(sheetIndex, book.SheetCount() - 1))->SetColumnWidth(at, width);
                break;
            }
            case 12:
                if (book.SheetCount() < kMaxSheets) {
                    book.AddSheet();
                    sheetIndex = book.SheetCount() - 1;
                }
                break;
            case 13:
                if (!book.RemoveSheet(book.SheetCount() - 1) && book.SheetCount() > 0)
                    Abort("RemoveSheet refused the last sheet");
                break;
            case 14:
                if (saves++ < kMaxSaves) Save("save in between");
                break;
            default: {
                // A cell that is there already: no growth at all.
                if (book.SheetCount() == 0) break;
                auto* sheet = book.SheetAt(std::min(sheetIndex, book.SheetCount() - 1));
                row = in.U16() % sheet->rowCount;
                column = in.U8() % sheet->columnCount;
                break;
            }
        }
    }

    void Save(const char* what)
    {
        saved = Rozideve::RenderWorkbookStream(Rozideve::ModelBookContent(book).Content(),
                                               Rozideve::SaveThreads{1, 0});
        if (saved.empty()) Abort("a small workbook was refused as too long");
        rozideve_fuzz::RequireWellFormed(saved, what);
    }

    [[noreturn]] static void Abort(const char* why)
    {
        std::fprintf(stderr, "%s\n", why);
        std::abort();
    }

    Bytes in;
    Rozideve::ExcelBook book;
    std::vector<uint8_t> saved;
    int sheetIndex = 0;
    int row = 0;
    int column = 0;
    size_t textUsed = 0;
    int saves = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session(data, size).Run();
    return 0;
}
