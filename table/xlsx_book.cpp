/*
 * Builds an .xlsx file through libxlsxwriter and lets it replace the output only after reading it
 * back. Open creates the temporary file, the workbook and the shared cell formats; sheets are then
 * added and filled row by row, while the number of rows with cells is kept for each. Save closes
 * the workbook, compares those numbers with the package on disk and commits the file. A failure on
 * the way discards the temporary file and keeps its cause for the error text.
 */
#include "table/xlsx_book.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "convert/cell_text.h"
#include "convert/write_error_text.h"
#include "table/xlsx_package_check.h"

namespace Rozideve {

namespace {

// 1980-01-01T00:00:00Z.
constexpr time_t kFixedCreationTime = 315532800;
// U+FFFD as its three UTF-8 bytes.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool CarriedByXml(unsigned char c)
{
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string XlsxText(std::string_view bytes)
{
    // Decided once for the whole text: a single invalid sequence makes all its bytes from 0x80 up
    // count as Latin-1.
    const bool utf8 = IsValidUtf8(bytes);
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (!CarriedByXml(byte)) {
            text += kReplacement;
        } else if (utf8 || byte < 0x80) {
            text += c;
        } else {
            // Latin-1 codes equal the Unicode ones and need two bytes from 0x80 up: 0xE9 gives
            // 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

XlsxBook::~XlsxBook()
{
    Abandon();
}

bool XlsxBook::Open(const std::string& path, bool large)
{
    // A workbook still open from an earlier call is dropped first, so one object can write several
    // files in turn.
    Abandon();
    outputPath = path;
    problem.clear();
    sheets.clear();
    if (!file.Create(path)) return false;
    // The sheets' temporary files beside the output, on the disk that is to
    // hold the file, rather than in a temporary folder that may be memory.
    folder = std::filesystem::path(file.TempPath()).parent_path().string();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // When the path names no folder, null leaves the choice of place to the library.
    options.tmpdir = folder.empty() ? nullptr : folder.data();
    options.use_zip64 = large ? LXW_TRUE : LXW_FALSE;
    book = workbook_new_opt(file.TempPath().c_str(), &options);
    if (!book) {
        problem = "the workbook could not be started";
        file.Fail(problem, path);
        file.Discard();
        return false;
    }
    lxw_doc_properties properties{};
    properties.created = kFixedCreationTime;
    workbook_set_properties(book, &properties);
    header = workbook_add_format(book);
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_VERTICAL_BOTTOM);
    rotatedHeader = workbook_add_format(book);
    format_set_bold(rotatedHeader);
    format_set_rotation(rotatedHeader, 90);
    format_set_align(rotatedHeader, LXW_ALIGN_CENTER);
    centred = workbook_add_format(book);
    format_set_align(centred, LXW_ALIGN_CENTER);
    return true;
}

lxw_worksheet* XlsxBook::AddSheet(const std::string& name)
{
    lxw_worksheet* sheet = book ? workbook_add_worksheet(book, name.c_str()) : nullptr;
    if (sheet) sheets.push_back({sheet});
    return sheet;
}

bool XlsxBook::Save()
{
    if (!book) return false;
    // Cleared so that a value left by some earlier call is not reported as the cause of this
    // failure.
    errno = 0;
    const lxw_error error = workbook_close(book);
    const int cause = errno;
    // workbook_close frees the workbook even when it fails, so Abandon must not find it here and
    // free it again.
    book = nullptr;
    if (error != LXW_NO_ERROR) {
        problem = lxw_strerror(error);
        if (cause != 0)
            file.Fail(cause, file.TargetPath(), false);
        else
            file.Fail(problem, file.TargetPath());
        file.Discard();
        return false;
    }
    // The order in which the sheets were added is that of the part numbers: the first sheet is
    // sheet1.xml.
    std::vector<size_t> rows;
    for (const Sheet& sheet : sheets) rows.push_back(sheet.rows);
    const std::string missing = CheckXlsxPackage(file.TempPath(), rows);
    if (!missing.empty()) {
        file.Fail("a part of the table did not reach the file (" + missing +
                      "): the disk may be full, or a limit on file sizes reached",
                  file.TargetPath());
        file.Discard();
        return false;
    }
    return file.Commit();
}

void XlsxBook::RowWritten(lxw_worksheet* sheet, size_t row)
{
    for (Sheet& each : sheets) {
        if (each.sheet != sheet) continue;
        // The cells of a row must come together, and rows in rising order: 0, 0, 1 counts 2 rows,
        // but 0, 1, 0 would count 3 and Save would refuse the file. Starting from SIZE_MAX lets
        // row 0 count.
        if (each.lastRow != row) ++each.rows;
        each.lastRow = row;
        return;
    }
}

void XlsxBook::Text(lxw_worksheet* sheet, size_t row, size_t column, std::string_view text,
                    lxw_format* format)
{
    // The row is not counted either: a row of empty texts alone has no cell, and Save must not
    // expect it in the file.
    if (text.empty()) return;
    worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                           XlsxText(text).c_str(), format);
    RowWritten(sheet, row);
}

void XlsxBook::Number(lxw_worksheet* sheet, size_t row, size_t column, double value, lxw_format* format)
{
    worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, format);
    RowWritten(sheet, row);
}

void XlsxBook::Abandon()
{
    // Freeing a workbook leaves the temporary files of its sheets' rows open
    // (deleted, but holding their disk space until the program ends), so a
    // stopped table would keep them in the dialog.
    if (book) {
        // This has to come before the free, which takes the sheets and their file pointers with
        // it.
        for (const Sheet& each : sheets) {
            if (each.sheet->optimize_tmpfile) fclose(each.sheet->optimize_tmpfile);
            each.sheet->optimize_tmpfile = nullptr;
        }
        lxw_workbook_free(book);
    }
    book = nullptr;
    file.Discard();
}

std::string XlsxBook::Error() const
{
    return WriteErrorText(outputPath, file.Failure());
}

double ColumnWidth(size_t characters)
{
    // Two characters of margin, then the bounds: 1 character gives 4, 10 give 12, 100 give 60.
    return std::clamp(static_cast<double>(characters) + 2.0, 4.0, 60.0);
}

}  // namespace Rozideve
