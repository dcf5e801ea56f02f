/*
 * Builds the workbook's relationships as one string, giving the sheets the ids from rId1 on and
 * the styles and shared strings the two after them. Targets are relative to the workbook's own
 * folder, xl.
 */
#include "xlsx/workbook_rels_xml.h"

namespace Rozideve {

std::string WorkbookRelsXml(size_t sheets)
{
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const auto relationship = [&](size_t id, const std::string& kind, const std::string& target) {
        xml += "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + type + kind + "\" Target=\"" +
               target + "\"/>";
    };
    for (size_t k = 1; k <= sheets; ++k)
        relationship(k, "worksheet", "worksheets/sheet" + std::to_string(k) + ".xml");
    // These ids follow the last sheet's so that none repeats: with 3 sheets they are rId4 and
    // rId5.
    relationship(sheets + 1, "styles", "styles.xml");
    relationship(sheets + 2, "sharedStrings", "sharedStrings.xml");
    xml += "</Relationships>";
    return xml;
}

}  // namespace Rozideve
