/*
 * Carries one workbook from Open, through AddSheet for each sheet in turn, to Save or Finish. The
 * sheet writer streams into the zip writer, and that into the file, so they are closed or dropped
 * from the sheet down. Sheet names and shared strings gather in memory meanwhile, since the parts
 * built from them are written last, in Complete.
 */
#include "xlsx/xlsx_book.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "messages/write_error_text.h"
#include "xlsx/content_types_xml.h"
#include "xlsx/package_rels_xml.h"
#include "xlsx/shared_strings_xml.h"
#include "xlsx/styles_xml.h"
#include "xlsx/workbook_rels_xml.h"

namespace Rozideve {

XlsxBook::~XlsxBook()
{
    Abandon();
}

bool XlsxBook::Open(const std::string& path, bool large)
{
    Abandon();
    outputPath = path;
    sheets.clear();
    shared.clear();
    // The package is written front to back, so standard output gets it as
    // it is made.
    if (!(path == Platform::kStandardOutput ? file.CreateOnStream(STDOUT_FILENO, "standard output")
                                            : file.Create(path)))
        return false;
    zip = std::make_unique<ZipWriter>(file, large);
    return !zip->Failed();
}

WorksheetXml* XlsxBook::AddSheet(const std::string& name, SheetLayout layout)
{
    // `zip` is set only between a successful Open and Complete or Abandon.
    if (!zip) return nullptr;
    EndSheet();
    // The first sheet added is the selected one, whatever the caller's layout says.
    layout.selected = sheets.empty();
    std::string filter;
    // 9 rows and 20 columns give "A1:T9"; both counts must be at least 1, as the subtraction is
    // unsigned.
    if (layout.filter) filter = "A1:" + CellName(layout.rows - 1, layout.columns - 1);
    sheets.push_back({name, filter, layout.titleRows, layout.titleColumns});
    zip->BeginEntry("xl/worksheets/sheet" + std::to_string(sheets.size()) + ".xml");
    sheet = std::make_unique<WorksheetXml>(*zip, layout);
    return sheet.get();
}

void XlsxBook::EndSheet()
{
    if (!sheet) return;
    // End sends the XML still buffered into the zip's entry, so it must run before EndEntry.
    sheet->End();
    zip->EndEntry();
    sheet.reset();
}

size_t XlsxBook::SharedString(const std::string& text)
{
    // The position found is the index that cells refer to, so `shared` may only grow at its end.
    const auto found = std::find(shared.begin(), shared.end(), text);
    if (found != shared.end()) return static_cast<size_t>(found - shared.begin());
    shared.push_back(text);
    return shared.size() - 1;
}

bool XlsxBook::Save()
{
    return Complete(nullptr, {});
}

bool XlsxBook::Finish(Platform::OutputSet& set, const std::string& what)
{
    return Complete(&set, what);
}

bool XlsxBook::Complete(Platform::OutputSet* set, const std::string& what)
{
    if (!zip) return false;
    EndSheet();
    const auto part = [this](const std::string& name, const std::string& xml) {
        zip->BeginEntry(name);
        zip->Write(xml);
        zip->EndEntry();
    };
    part("xl/sharedStrings.xml", SharedStringsXml(shared));
    part("xl/styles.xml", StylesXml());
    part("xl/workbook.xml", WorkbookXml(sheets));
    part("xl/_rels/workbook.xml.rels", WorkbookRelsXml(sheets.size()));
    part("_rels/.rels", PackageRelsXml());
    part("[Content_Types].xml", ContentTypesXml(sheets.size()));
    const bool finished = zip->Finish();
    zip.reset();
    if (!finished) {
        file.Discard();
        return false;
    }
    // A stream is committed at once even when a set was given, and the set then gets nothing.
    if (!set || file.IsStream()) return file.Commit();
    if (!file.Finish()) return false;
    set->Add(std::move(file), outputPath, what);
    return true;
}

void XlsxBook::Abandon()
{
    // The sheet goes first because its sink writes to `zip`; it is dropped without End, so its
    // buffered XML is lost.
    sheet.reset();
    zip.reset();
    file.Discard();
}

std::string XlsxBook::Error() const
{
    return WriteErrorText(outputPath, file.Failure());
}

double ColumnWidth(size_t characters)
{
    return std::clamp(static_cast<double>(characters) + 2.0, 4.0, 60.0);
}

double WrappedRowHeight(std::string_view text, double width)
{
    // The cell's padding takes about a character.
    const size_t perLine = std::max<size_t>(1, static_cast<size_t>(width - 1));
    size_t lines = 1, used = 0;
    // With 10 characters a line, words of 4, 4 and 2 fill 9 of the first line, then start a
    // second.
    const auto place = [&](size_t word) {
        if (used > 0 && used + 1 + word <= perLine) {
            used += 1 + word;
            return;
        }
        if (used > 0) ++lines;
        // A word of 25 at 10 a line adds two lines and leaves 5 used on the last.
        lines += word == 0 ? 0 : (word - 1) / perLine;
        used = word == 0 ? 0 : (word - 1) % perLine + 1;
    };
    size_t word = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\n') {
            place(word);
            word = 0;
            if (c == '\n') {
                ++lines;
                used = 0;
            }
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++word;  // a character starts here
        }
    }
    place(word);
    return 15.0 * static_cast<double>(lines);
}

}  // namespace Rozideve
