#include "xlsx/worksheet_xml.h"

#include <initializer_list>
#include <utility>

#include "xlsx/xml_text.h"

namespace Rozideve {

namespace {

const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";

// The printable width of a landscape page, in points: Letter's 11 inches
// (A4's 11.69 are wider) less the side margins of every sheet (End).
constexpr double kLandscapeWidth = (11.0 - 2 * 0.7) * 72;
// A column w characters wide is 7w pixels (a digit of the default font,
// 11-point Calibri), of 0.75 points each; a column without a width has the
// default 64 pixels.
constexpr double kPointsPerCharacter = 7 * 0.75;
constexpr double kDefaultColumnPoints = 64 * 0.75;

void AppendStyle(std::string& xml, Style style)
{
    if (style == Style::Plain) return;
    xml += " s=\"";
    xml += std::to_string(static_cast<int>(style));
    xml += '"';
}

void AppendInlineText(std::string& xml, std::string_view text)
{
    xml += "<is>";
    AppendTextElement(xml, text);
    xml += "</is>";
}

}  // namespace

bool ReadableAtPageWidth(const SheetLayout& layout, double overflow)
{
    double points = overflow * kPointsPerCharacter;
    size_t widened = 0;
    for (const SheetLayout::Width& width : layout.widths) {
        const size_t columns = width.last - width.first + 1;
        widened += columns;
        points += static_cast<double>(columns) * width.width * kPointsPerCharacter;
    }
    if (layout.columns > widened)
        points += static_cast<double>(layout.columns - widened) * kDefaultColumnPoints;
    return points * kReadableScale <= kLandscapeWidth;
}

WorksheetXml::WorksheetXml(Sink sink, const SheetLayout& layout) : sink(std::move(sink)), layout(layout)
{
    // Built by appending: GCC 12 at -O3 misreads a literal plus a string.
    const auto add = [this](std::initializer_list<std::string_view> pieces) {
        for (const std::string_view piece : pieces) xml.append(piece);
    };
    xml.reserve(kPiece + (size_t{1} << 16));
    // The worksheet's elements go in the schema's order: sheetPr, dimension,
    // sheetViews, sheetFormatPr, cols, sheetData, then (End) autoFilter,
    // pageMargins, pageSetup.
    add({kHead});
    if (layout.fitToWidth) add({"<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>"});
    add({"<dimension ref=\"A1"});
    if (layout.rows > 1 || layout.columns > 1) add({":", CellName(layout.rows - 1, layout.columns - 1)});
    add({"\"/><sheetViews><sheetView "});
    if (layout.selected) add({"tabSelected=\"1\" "});
    add({"workbookViewId=\"0\""});
    if (layout.frozenRows > 0 || layout.frozenColumns > 0) {
        const char* pane = layout.frozenRows == 0      ? "topRight"
                           : layout.frozenColumns == 0 ? "bottomLeft"
                                                       : "bottomRight";
        add({"><pane"});
        if (layout.frozenColumns > 0) add({" xSplit=\"", std::to_string(layout.frozenColumns), "\""});
        if (layout.frozenRows > 0) add({" ySplit=\"", std::to_string(layout.frozenRows), "\""});
        add({" topLeftCell=\"", CellName(layout.frozenRows, layout.frozenColumns), "\" activePane=\"", pane,
             "\" state=\"frozen\"/><selection pane=\"", pane, "\"/></sheetView>"});
    } else {
        add({"/>"});
    }
    add({"</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>"});
    if (!layout.widths.empty()) {
        add({"<cols>"});
        for (const SheetLayout::Width& width : layout.widths)
            add({"<col min=\"", std::to_string(width.first + 1), "\" max=\"", std::to_string(width.last + 1),
                 "\" width=\"", NumberText(width.width), "\" customWidth=\"1\"/>"});
        add({"</cols>"});
    }
    add({"<sheetData>"});
}

void WorksheetXml::StartRow(size_t index, double height)
{
    row = index;
    xml += "<row r=\"";
    xml += std::to_string(index + 1);
    if (height > 0) {
        xml += "\" ht=\"";
        xml += NumberText(height);
        xml += "\" customHeight=\"1";
    }
    xml += "\">";
}

void WorksheetXml::Text(size_t column, std::string_view text, Style style)
{
    if (text.empty()) return;
    xml += "<c r=\"";
    xml += CellName(row, column);
    xml += '"';
    AppendStyle(xml, style);
    xml += " t=\"inlineStr\">";
    AppendInlineText(xml, XlsxText(text));
    xml += "</c>";
}

void WorksheetXml::Number(size_t column, double value, Style style)
{
    xml += "<c r=\"";
    xml += CellName(row, column);
    xml += '"';
    AppendStyle(xml, style);
    xml += "><v>";
    xml += NumberText(value);
    xml += "</v></c>";
}

std::string WorksheetXml::InlineTextCell(std::string_view text, Style style)
{
    std::string cell = "<c";
    AppendStyle(cell, style);
    cell += " t=\"inlineStr\">";
    AppendInlineText(cell, text);
    cell += "</c>";
    return cell;
}

std::string WorksheetXml::SharedStringCell(size_t index)
{
    std::string cell = "<c t=\"s\"><v>";
    cell += std::to_string(index);
    cell += "</v></c>";
    return cell;
}

void WorksheetXml::Send()
{
    sink(xml);
    xml.clear();
}

void WorksheetXml::End()
{
    xml += "</sheetData>";
    if (layout.filter) {
        xml += "<autoFilter ref=\"A1:";
        xml += CellName(layout.rows - 1, layout.columns - 1);
        xml += "\"/>";
    }
    xml +=
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
        "footer=\"0.3\"/>";
    // No paper size, which the reader or the printer chooses (LibreOffice
    // takes Letter); the widths are reckoned for Letter, the narrower.
    if (layout.fitToWidth || layout.landscape) {
        xml += "<pageSetup";
        // Height 0: as many pages down as the rows take.
        if (layout.fitToWidth) xml += " fitToWidth=\"1\" fitToHeight=\"0\"";
        if (layout.landscape) xml += " orientation=\"landscape\"";
        xml += "/>";
    }
    xml += "</worksheet>";
    Send();
}

}  // namespace Rozideve
