#include "xlsx/xlsx_book.h"

#include <algorithm>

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
    if (!file.Create(path)) return false;
    zip = std::make_unique<ZipWriter>(file, large);
    return !zip->Failed();
}

WorksheetXml* XlsxBook::AddSheet(const std::string& name, SheetLayout layout)
{
    if (!zip) return nullptr;
    EndSheet();
    layout.selected = sheets.empty();
    std::string filter;
    if (layout.filter) filter = "A1:" + CellName(layout.rows - 1, layout.columns - 1);
    sheets.push_back({name, filter});
    zip->BeginEntry("xl/worksheets/sheet" + std::to_string(sheets.size()) + ".xml");
    sheet = std::make_unique<WorksheetXml>(*zip, layout);
    return sheet.get();
}

void XlsxBook::EndSheet()
{
    if (!sheet) return;
    sheet->End();
    zip->EndEntry();
    sheet.reset();
}

size_t XlsxBook::SharedString(const std::string& text)
{
    const auto found = std::find(shared.begin(), shared.end(), text);
    if (found != shared.end()) return static_cast<size_t>(found - shared.begin());
    shared.push_back(text);
    return shared.size() - 1;
}

bool XlsxBook::Save()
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
    return file.Commit();
}

void XlsxBook::Abandon()
{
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

}  // namespace Rozideve
