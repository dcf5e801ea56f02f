// save_table_xlsx: writes the save benchmark's table as .xlsx the way the
// "Haplotypes" sheet is written (XlsxBook: libxlsxwriter in constant-memory
// mode, one text per base made once) and times it.
//
//   save_table_xlsx OUTPUT.xlsx [ROWS]
//
// Prints "fill SECONDS" and "save SECONDS" on stdout: in constant-memory mode
// the rows go out while they are filled, so only the two together compare
// with another writer. The table is save_table_rozideve.cpp's (see there),
// with the names text in the last column, as the "Haplotypes" sheet has it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "table/xlsx_book.h"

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
    lxw_worksheet* sheet = book.AddSheet("Sheet1");
    const std::string bases[5] = {"A", "C", "G", "T", "."};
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
        const auto row = static_cast<lxw_row_t>(r);
        book.Text(sheet, row, 0, name);
        book.Number(sheet, row, 1, count);
        for (int c = 3; c <= 255; ++c) {
            const int k = (31 * r + 17 * c) % 23;
            worksheet_write_string(sheet, row, static_cast<lxw_col_t>(c - 1), bases[k < 4 ? k : 4].c_str(),
                                   nullptr);
        }
        book.Text(sheet, row, 255, names);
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
