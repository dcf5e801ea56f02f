#include "xlsx/workbook_xml.h"

#include "xlsx/xml_text.h"

namespace Rozideve {

namespace {

// "A1:T9" as "$A$1:$T$9".
std::string Absolute(const std::string& range)
{
    std::string out;
    for (size_t i = 0; i < range.size(); ++i) {
        const bool digit = range[i] >= '0' && range[i] <= '9';
        const bool startsPart = i == 0 || range[i - 1] == ':';
        const bool startsRow = digit && i > 0 && !(range[i - 1] >= '0' && range[i - 1] <= '9');
        if ((startsPart && range[i] != ':') || startsRow) out += '$';
        out += range[i];
    }
    return out;
}

// A sheet's name as a formula starts a reference with it: quoted, its
// quotes doubled, then "!".
std::string Quoted(const std::string& name)
{
    std::string quoted = "'";
    for (const char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'!";
}

}  // namespace

std::string WorkbookXml(const std::vector<WorkbookSheet>& sheets)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<workbookPr/><bookViews><workbookView/></bookViews><sheets>";
    for (size_t k = 0; k < sheets.size(); ++k) {
        xml += "<sheet name=\"";
        AppendXml(xml, sheets[k].name);
        xml += "\" sheetId=\"" + std::to_string(k + 1) + "\" r:id=\"rId" + std::to_string(k + 1) + "\"/>";
    }
    xml += "</sheets>";
    // The names go by name (the underscore before the letters, as Excel
    // sorts them), then by sheet. The schema leaves their order free; no
    // two may have both the same name and the same sheet.
    std::string names;
    const auto name = [&](const char* what, size_t k, bool hidden, const std::string& formula) {
        names += std::string("<definedName name=\"") + what + "\" localSheetId=\"" + std::to_string(k) + "\"";
        if (hidden) names += " hidden=\"1\"";
        names += '>';
        AppendXml(names, formula);
        names += "</definedName>";
    };
    for (size_t k = 0; k < sheets.size(); ++k) {
        if (sheets[k].filter.empty()) continue;
        name("_xlnm._FilterDatabase", k, true, Quoted(sheets[k].name) + Absolute(sheets[k].filter));
    }
    for (size_t k = 0; k < sheets.size(); ++k) {
        const WorkbookSheet& sheet = sheets[k];
        if (sheet.titleRows == 0 && sheet.titleColumns == 0) continue;
        // Whole columns, then whole rows, as "'S'!$A:$B,'S'!$1:$1".
        std::string titles;
        if (sheet.titleColumns > 0) titles = Quoted(sheet.name) + "$A:$" + ColumnName(sheet.titleColumns - 1);
        if (sheet.titleRows > 0) {
            if (!titles.empty()) titles += ',';
            titles += Quoted(sheet.name) + "$1:$" + std::to_string(sheet.titleRows);
        }
        name("_xlnm.Print_Titles", k, false, titles);
    }
    if (!names.empty()) xml += "<definedNames>" + names + "</definedNames>";
    xml += "</workbook>";
    return xml;
}

}  // namespace Rozideve
