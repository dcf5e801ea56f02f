#pragma once
// An .xlsx workbook being written, straight into a zip package (ZipWriter)
// in a temporary file beside the output path (ReplacedFile), which takes the
// path's place only when Save succeeds; Abandon, a failure or an
// interruption leave an earlier file there as it was and nothing behind.
//
// Sheets are written one after the other, each row by row as it streams to
// the package, so memory does not grow with the cells. The parts that name
// the sheets follow them at Save. Nothing in the package depends on the day
// (the entries' times are fixed, and there is no document date), so one
// table gives one file.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_set.h"
#include "platform/replaced_file.h"
#include "xlsx/workbook_xml.h"
#include "xlsx/worksheet_xml.h"
#include "xlsx/xml_text.h"
#include "xlsx/zip_writer.h"

namespace Rozideve {

class XlsxBook {
public:
    XlsxBook() = default;
    ~XlsxBook();  // Abandon()
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    // Starts the file; false, with the cause for Error(), when it cannot.
    // `large`: the parts may pass 4 GiB (the zip's 64-bit extensions).
    // An outputPath of Platform::kStandardOutput writes the package to
    // standard output as it is made.
    bool Open(const std::string& outputPath, bool large);
    // Ends the sheet before and starts the next; null unless open. The
    // sheet stays valid until the next AddSheet or Save.
    WorksheetXml* AddSheet(const std::string& name, SheetLayout layout);
    int SheetCount() const { return static_cast<int>(sheets.size()); }
    // The index of `text` (as XlsxText gives it) among the shared strings,
    // which it joins on first use.
    size_t SharedString(const std::string& text);
    // A write has failed: what follows is dropped, and Save fails.
    bool Failed() const { return !zip || zip->Failed(); }

    // Writes the rest of the package and puts it in place; false, with the
    // cause for Error(), when it fails (the earlier file stays).
    bool Save();
    // Like Save, but the complete file is left under its temporary name and
    // handed to `set` (with `what`), to be put in place with the run's other
    // files.
    bool Finish(Platform::OutputSet& set, const std::string& what);
    void Abandon();
    // "Error writing file at PATH" with the cause.
    std::string Error() const;

private:
    void EndSheet();
    bool Complete(Platform::OutputSet* set, const std::string& what);

    std::string outputPath;
    ReplacedFile file;
    std::unique_ptr<ZipWriter> zip;
    std::unique_ptr<WorksheetXml> sheet;
    std::vector<WorkbookSheet> sheets;
    std::vector<std::string> shared;
};

// A column's width in characters of the default font, for texts of at most
// `characters` characters, within bounds that keep the sheet readable.
double ColumnWidth(size_t characters);

// The height in points of a row whose cell, `width` characters of the
// default font wide, wraps `text` (as XlsxText gives it) at its spaces and
// line breaks, a word longer than a line across lines: 15 points a line.
// Readers keep a row's height as the file gives it, so every character is
// taken as wide as a digit, which most are not: the row may have a line to
// spare, never one too few.
double WrappedRowHeight(std::string_view text, double width);

}  // namespace Rozideve
