// save_table_xlsx: writes the save benchmark's table as .xlsx the way the
// "Haplotypes" sheet is written (XlsxBook: each base's cell made once, the
// rows streamed through zlib into the package) and times it.
//
//   save_table_xlsx OUTPUT.xlsx [ROWS]
//
// Prints "fill SECONDS" and "save SECONDS" on stdout: the rows go out while
// they are filled, so only the two together compare with another writer. The table is
// save_table_rozideve.cpp's (see there), with the names text in the last column, as the "Haplotypes" sheet
// has it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "xlsx/xlsx_book.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("Usage: save_table_xlsx OUTPUT.xlsx [ROWS]\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    const int rows = argc == 3 ? std::atoi(argv[2]) : 10000;

    const auto start = Clock::now();
    Rozideve::XlsxBook book;
    if (!book.Open(path, false)) {
        std::fprintf(stderr, "save_table_xlsx: %s\n", book.Error().c_str());
        return 1;
    }
    Rozideve::SheetLayout layout;
    layout.rows = static_cast<size_t>(rows);
    layout.columns = 256;
    Rozideve::WorksheetXml* sheet = book.AddSheet("Sheet1", layout);
    std::string cells[5];
    const char* bases[5] = {"A", "C", "G", "T", "."};
    for (int k = 0; k < 5; ++k)
        cells[k] = Rozideve::WorksheetXml::SharedStringCell(book.SharedString(bases[k]));
    char name[32];
    for (int r = 0; r < rows; ++r) {
        const int count = 1 + r % 7;
        std::string names;
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "sample_%06d", r * 7 + i);
            if (i) names += ", ";
            names += name;
        }
        std::snprintf(name, sizeof name, "H%d", r + 1);
        sheet->StartRow(static_cast<size_t>(r));
        sheet->Append(Rozideve::WorksheetXml::InlineTextCell(name));
        sheet->Append("<c><v>" + std::to_string(count) + "</v></c>");
        for (int c = 3; c <= 255; ++c) {
            const int k = (31 * r + 17 * c) % 23;
            sheet->Append(cells[k < 4 ? k : 4]);
        }
        sheet->Append(Rozideve::WorksheetXml::InlineTextCell(names));
        sheet->EndRow();
        sheet->Pass();
    }
    const auto filled = Clock::now();
    if (!book.Save()) {
        std::fprintf(stderr, "save_table_xlsx: %s\n", book.Error().c_str());
        return 1;
    }
    const auto done = Clock::now();
    std::printf("fill %.6f\nsave %.6f\n", Seconds(start, filled), Seconds(filled, done));
    return 0;
}
