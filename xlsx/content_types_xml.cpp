/*
 * Builds the content types part as one string: defaults by file extension first, then an Override
 * for the workbook, each sheet, the styles and the shared strings, whose kinds the xml extension
 * alone does not tell.
 */
#include "xlsx/content_types_xml.h"

namespace Rozideve {

std::string ContentTypesXml(size_t sheets)
{
    const std::string kind = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    const auto part = [&](const std::string& name, const std::string& type) {
        xml += "<Override PartName=\"" + name + "\" ContentType=\"" + kind + type + "\"/>";
    };
    part("/xl/workbook.xml", "sheet.main+xml");
    // Sheet parts are numbered from 1: two sheets give sheet1.xml and sheet2.xml, the same names
    // WorkbookRelsXml targets.
    for (size_t k = 1; k <= sheets; ++k)
        part("/xl/worksheets/sheet" + std::to_string(k) + ".xml", "worksheet+xml");
    part("/xl/styles.xml", "styles+xml");
    part("/xl/sharedStrings.xml", "sharedStrings+xml");
    xml += "</Types>";
    return xml;
}

}  // namespace Rozideve
