#pragma once
// A part xl/worksheets/sheetN.xml, written row by row into the zip entry
// it streams to: the layout that goes before the rows (the page fit, the
// extent, the frozen panes, the column widths), then the rows, then the
// autofilter and the page setup.
// The XML gathers in a buffer that goes to the compressor in large pieces.
//
// Rows come in order, each once. Cells written with a column carry their
// reference; cells written by Append follow the cell before them without
// one, which every reader takes as the next column: for the long rows of
// the "Haplotypes" sheets, where the references would be most of the bytes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/styles_xml.h"
#include "xlsx/zip_writer.h"

namespace Rozideve {

struct SheetLayout {
    size_t rows = 1;  // with the header, for the extent and the filter
    size_t columns = 1;
    struct Width {
        size_t first, last;  // columns from 0
        double width;        // in characters of the default font
    };
    std::vector<Width> widths;
    size_t frozenRows = 0;
    size_t frozenColumns = 0;
    bool filter = false;  // an autofilter from A1 over every row and column
    bool selected = false;
    // Printing. The first titleRows rows and titleColumns columns repeat on
    // every page (the print titles, a name of the workbook's: XlsxBook).
    size_t titleRows = 0;
    size_t titleColumns = 0;
    bool landscape = false;
    // The columns scaled down to one page's width, the rows going on over as
    // many pages as they need.
    bool fitToWidth = false;
};

// Whether `layout`'s columns, and `overflow` characters of text running on
// to the right of the last one (which a printout takes in too), scaled to
// the width of a landscape page, keep at least kReadableScale of their
// size: a sheet should fit to the page's width only then (a wider one
// prints at its size over more pages, its print titles beside each).
inline constexpr double kReadableScale = 0.6;
bool ReadableAtPageWidth(const SheetLayout& layout, double overflow = 0);

class WorksheetXml {
public:
    // Takes the part's XML, piece after piece.
    using Sink = std::function<void(std::string_view)>;

    // Writes the part's start into `zip`'s current entry.
    WorksheetXml(ZipWriter& zip, const SheetLayout& layout)
        : WorksheetXml([&zip](std::string_view piece) { zip.Write(piece); }, layout)
    {
    }
    // The same part handed to `sink` (for the tests, which read it whole).
    WorksheetXml(Sink sink, const SheetLayout& layout);

    // `row` from 0; `height` in points, 0 for the default.
    void StartRow(size_t row, double height = 0);
    void EndRow() { xml += "</row>"; }
    // A text cell (XlsxText applied here); none for an empty text.
    void Text(size_t column, std::string_view text, Style style = Style::Plain);
    void Number(size_t column, double value, Style style = Style::Plain);
    // The cell XML that follows the last cell, as given.
    void Append(std::string_view cells) { xml.append(cells); }
    // Sends the gathered XML on when there is enough of it.
    void Pass()
    {
        if (xml.size() >= kPiece) Send();
    }
    // Ends the part; the entry stays open for the caller to end.
    void End();

    // The XML of a cell without a reference: an inline text (given as
    // XlsxText gives it), or a shared string.
    static std::string InlineTextCell(std::string_view text, Style style = Style::Plain);
    static std::string SharedStringCell(size_t index);

private:
    static constexpr size_t kPiece = size_t{1} << 20;
    void Send();

    Sink sink;
    SheetLayout layout;
    std::string xml;
    size_t row = 0;
};

}  // namespace Rozideve
