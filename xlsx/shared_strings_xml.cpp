/*
 * Writes one si element for each text in vector order, so leaving out or moving an entry would
 * shift the index of those after it; no texts give uniqueCount 0.
 */
#include "xlsx/shared_strings_xml.h"

#include "xlsx/xml_text.h"

namespace Rozideve {

std::string SharedStringsXml(const std::vector<std::string>& texts)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" uniqueCount=\"" +
        std::to_string(texts.size()) + "\">";
    for (const std::string& text : texts) {
        xml += "<si>";
        AppendTextElement(xml, text);
        xml += "</si>";
    }
    xml += "</sst>";
    return xml;
}

}  // namespace Rozideve
