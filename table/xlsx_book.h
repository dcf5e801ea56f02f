#pragma once
// An .xlsx workbook being written, in libxlsxwriter's constant-memory mode:
// each sheet's rows go out in order to a temporary file as they are
// written, so memory does not grow with the cells. The package is written
// into a temporary file beside the output path (ReplacedFile), which takes
// the path's place only when Save succeeds; Abandon, a failure or an
// interruption leave an earlier file there as it was and nothing behind.
//
// Nothing in the package depends on the day: the document's creation time
// is fixed at the start of 1980, the earliest time a zip entry can have and
// the time libxlsxwriter gives every entry, so one table gives one file.
//
// Texts are written as valid UTF-8 (see XlsxText).

#include <xlsxwriter.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replaced_file.h"

namespace Rozideve {

// A text from the input as an .xlsx cell can hold it: valid UTF-8 as it is,
// any other text read as Latin-1, as the .xls file's readers read it; the
// control characters XML cannot carry become U+FFFD.
std::string XlsxText(std::string_view bytes);

class XlsxBook {
public:
    XlsxBook() = default;
    ~XlsxBook();  // Abandon()
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    // Starts the file; false, with the cause for Error(), when it cannot.
    // `large`: the parts may pass 4 GB (the zip's 64-bit extensions).
    bool Open(const std::string& outputPath, bool large);
    lxw_worksheet* AddSheet(const std::string& name);
    int SheetCount() const { return static_cast<int>(sheets.size()); }

    // A text cell; none for an empty text.
    void Text(lxw_worksheet* sheet, size_t row, size_t column, std::string_view text,
              lxw_format* format = nullptr);
    void Number(lxw_worksheet* sheet, size_t row, size_t column, double value, lxw_format* format = nullptr);
    // Row `row` of `sheet` holds a cell written by other means than Text and
    // Number: Save counts the rows of every sheet in the package it wrote.
    void RowWritten(lxw_worksheet* sheet, size_t row);
    // The bold header format, and the same turned to read upwards.
    lxw_format* Header() const { return header; }
    lxw_format* RotatedHeader() const { return rotatedHeader; }
    // Centred, for a number beside one-letter columns (the count).
    lxw_format* Centred() const { return centred; }

    // Writes the package, reads it back (CheckXlsxPackage) and puts it in
    // place; false, with the cause for Error(), when it fails (the earlier
    // file stays).
    bool Save();
    void Abandon();
    // "Error writing file at PATH" with the cause.
    std::string Error() const;

private:
    std::string outputPath;
    std::string problem;  // the library's words, when it failed
    ReplacedFile file;
    std::string folder;
    lxw_workbook* book = nullptr;
    lxw_format* header = nullptr;
    lxw_format* rotatedHeader = nullptr;
    lxw_format* centred = nullptr;
    struct Sheet {
        lxw_worksheet* sheet;
        size_t rows = 0;  // with a cell
        size_t lastRow = SIZE_MAX;
    };
    std::vector<Sheet> sheets;
};
// A column's width in characters of the default font, for texts of at most
// `characters` characters, within bounds that keep the sheet readable.
double ColumnWidth(size_t characters);

}  // namespace Rozideve
