// save_table_rozideve: fills a workbook with the save benchmark's table and
// times its save (model to file) alone.
//
//   save_table_rozideve OUTPUT.xls [ROWS]
//
// Prints "fill SECONDS" and "save SECONDS" on stdout. The table is the one of
// save_table_xlwt.py and save_table_writeexcel.pl: per row r (from 0) a label
// "H<r+1>", a count 1 + r % 7, that many names "sample_<r*7+i>" joined with
// ", ", then in columns 3 to 255 "ACGT"[k] when k < 4, else ".", where
// k = (31 r + 17 c) % 23.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gsf_library.h"
#include "platform/worker_threads.h"
#include "xls/model/excel_book.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void FillTable(Rozideve::ExcelBook& book, int rows)
{
    Rozideve::ExcelSheet& sheet = *book.SheetAt(0);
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
        sheet.CellAt(r, 0)->AssignText(name);
        sheet.CellAt(r, 1)->AssignInteger(count);
        sheet.CellAt(r, 2)->AssignText(names);
        for (int c = 3; c <= Rozideve::ExcelSheet::kMaxColumn; ++c) {
            const int k = (31 * r + 17 * c) % 23;
            const char base = k < 4 ? "ACGT"[k] : '.';
            sheet.CellAt(r, c)->AssignText(std::string_view(&base, 1));
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("Usage: save_table_rozideve OUTPUT.xls [ROWS]\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    const int rows = argc == 3 ? std::atoi(argv[2]) : 10000;

    // As the programs do: the save may use the processors, and the container
    // library loads on one of them while the table is filled.
    Rozideve::Platform::AllowWorkerThreads();
    Rozideve::Platform::PreloadGsf();
    const auto start = Clock::now();
    Rozideve::ExcelBook book;
    book.CreateNew();
    FillTable(book, rows);
    const auto filled = Clock::now();

    bool saved = book.storage.Close() && book.storage.CreateContainer(path) &&
                 book.storage.AddStream() == 1 && book.StoreWorkbookStream();
    saved = book.storage.Close() && saved;
    const auto done = Clock::now();
    if (!saved) {
        std::fprintf(stderr, "save_table_rozideve: could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("fill %.6f\nsave %.6f\n", Seconds(start, filled), Seconds(filled, done));
    return 0;
}
