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
    std::string names;
    for (size_t k = 0; k < sheets.size(); ++k) {
        if (sheets[k].filter.empty()) continue;
        // A sheet's name in a formula is quoted, its quotes doubled.
        std::string quoted = "'";
        for (const char c : sheets[k].name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        quoted += "'!" + Absolute(sheets[k].filter);
        names += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(k) +
                 "\" hidden=\"1\">";
        AppendXml(names, quoted);
        names += "</definedName>";
    }
    if (!names.empty()) xml += "<definedNames>" + names + "</definedNames>";
    xml += "</workbook>";
    return xml;
}

}  // namespace Rozideve
