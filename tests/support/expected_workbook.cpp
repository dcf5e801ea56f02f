/*
 * Collects what a test expects of a workbook and has a Python script compare it with the file. The
 * ExpectedSheet methods return the sheet itself, so calls can be chained. ToJson writes the
 * collected sheets out by hand, and DifferencesFromXlrd stores that text next to the workbook and
 * passes both paths to the script, whose exit code decides the outcome.
 */
#include "tests/support/expected_workbook.h"

#include <cstdio>

#include "tests/support/test_support.h"

namespace rozideve_test {

namespace {

std::string JsonString(const std::u16string& text)
{
    std::string out = "\"";
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // An escape takes six characters and the terminating zero.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out + "\"";
}

std::u16string FromAscii(const std::string& text)
{
    // Widens char by char without decoding, so it is right for ASCII only.
    return std::u16string(text.begin(), text.end());
}

}  // namespace

ExpectedSheet& ExpectedSheet::Text(int row, int column, const std::u16string& text)
{
    cells.push_back({row, column, "text", text});
    return *this;
}

ExpectedSheet& ExpectedSheet::Latin1(int row, int column, const std::string& bytes)
{
    std::u16string text;
    // The unsigned type matters: byte E9 must become U+00E9, while a signed char would be extended
    // to FFE9.
    for (unsigned char c : bytes) text.push_back(c);
    return Text(row, column, text);
}

ExpectedSheet& ExpectedSheet::Number(int row, int column, double value)
{
    cells.push_back({row, column, "number", {}, value});
    return *this;
}

ExpectedSheet& ExpectedSheet::Blank(int row, int column)
{
    cells.push_back({row, column, "blank", {}});
    return *this;
}

ExpectedSheet& ExpectedSheet::Merged(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    // Makes ToJson write the "merged" key; a sheet without this call leaves the key out instead of
    // giving an empty list.
    checkMerged = true;
    merged.push_back({firstRow, lastRow, firstColumn, lastColumn});
    return *this;
}

ExpectedSheet& ExpectedSheet::Width(int column, int width)
{
    checkWidths = true;
    // A second width for the same column replaces the first.
    widths[column] = width;
    return *this;
}

// The reference points into the `sheets` vector, and adding another sheet may move its elements.
// Finish one sheet before asking for the next.
ExpectedSheet& ExpectedWorkbook::Sheet(const std::string& name)
{
    sheets.push_back({});
    sheets.back().name = name;
    return sheets.back();
}

std::string ExpectedWorkbook::ToJson() const
{
    std::string out = "{\"sheets\": [";
    for (size_t s = 0; s < sheets.size(); ++s) {
        const auto& sheet = sheets[s];
        if (s) out += ", ";
        // Appended piece by piece: GCC 12 at -O3 takes "a" + b + c chains for overlapping copies.
        out += "{\"name\": ";
        out += JsonString(FromAscii(sheet.name));
        out += ", \"cells\": [";
        for (size_t i = 0; i < sheet.cells.size(); ++i) {
            const auto& cell = sheet.cells[i];
            if (i) out += ", ";
            // A cell is a list of row, column, kind and value: Number(2, 0, 1.5) gives [2, 0,
            // "number", 1.5].
            out += '[';
            out += std::to_string(cell.row);
            out += ", ";
            out += std::to_string(cell.column);
            out += ", \"";
            out += cell.kind;
            out += "\", ";
            if (cell.kind == "number") {
                char buffer[40];
                // 17 significant digits bring back the very same double when read; 0.1 is written
                // as 0.10000000000000001.
                std::snprintf(buffer, sizeof buffer, "%.17g", cell.number);
                out += buffer;
            } else if (cell.kind == "text") {
                out += JsonString(cell.text);
            } else {
                // Other kinds, such as blank, get an empty string, so that every cell has four
                // entries.
                out += "\"\"";
            }
            out += "]";
        }
        out += "]";
        if (sheet.checkMerged) {
            out += ", \"merged\": [";
            for (size_t i = 0; i < sheet.merged.size(); ++i) {
                const auto& m = sheet.merged[i];
                if (i) out += ", ";
                out += '[';
                for (size_t k = 0; k < m.size(); ++k) {
                    if (k) out += ", ";
                    out += std::to_string(m[k]);
                }
                out += ']';
            }
            out += "]";
        }
        if (sheet.checkWidths) {
            out += ", \"widths\": {";
            bool firstWidth = true;
            for (const auto& [column, width] : sheet.widths) {
                if (!firstWidth) out += ", ";
                firstWidth = false;
                // JSON keys must be strings, hence the quotes around the column number.
                out += '"';
                out += std::to_string(column);
                out += "\": ";
                out += std::to_string(width);
            }
            out += "}";
        }
        out += "}";
    }
    return out + "]}";
}

std::string DifferencesFromXlrd(const std::filesystem::path& workbook, const ExpectedWorkbook& expected)
{
    // Added to the full name, so t.xls gives t.xls.expected.json in the same folder.
    const std::filesystem::path json = workbook.string() + ".expected.json";
    WriteFileBytes(json, expected.ToJson());
    const CommandResult result = RunPython("xls_expect.py", {workbook.string(), json.string()});
    if (result.exitCode == 0) return {};
    // An empty result means a match, so a script that fails without output needs a text of its
    // own.
    return result.output.empty() ? "xls_expect.py failed with exit code " + std::to_string(result.exitCode)
                                 : result.output;
}

}  // namespace rozideve_test
