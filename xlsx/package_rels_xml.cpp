/*
 * Returns a fixed text with one relationship, from the package to xl/workbook.xml; ContentTypesXml
 * names the same part, so the two paths must agree.
 */
#include "xlsx/package_rels_xml.h"

namespace Rozideve {

std::string PackageRelsXml()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"xl/workbook.xml\"/></Relationships>";
}

}  // namespace Rozideve
