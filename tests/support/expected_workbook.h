#pragma once
// What a workbook file should hold, checked by an independent reader:
// tests/python/xls_expect.py reads the file with python3-xlrd and compares.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rozideve_test {

struct ExpectedSheet {
    std::string name;
    struct Cell {
        int row;
        int column;
        std::string kind;  // "text", "number", "blank"
        std::u16string text;
        double number = 0;
    };
    std::vector<Cell> cells;
    std::vector<std::vector<int>> merged;  // first row, last row, first column, last column
    std::map<int, int> widths;
    bool checkMerged = false;
    bool checkWidths = false;

    ExpectedSheet& Text(int row, int column, const std::u16string& text);
    // 8-bit cell text, which readers take as Latin-1.
    ExpectedSheet& Latin1(int row, int column, const std::string& bytes);
    ExpectedSheet& Number(int row, int column, double value);
    ExpectedSheet& Blank(int row, int column);
    ExpectedSheet& Merged(int firstRow, int lastRow, int firstColumn, int lastColumn);
    ExpectedSheet& Width(int column, int width);
};

struct ExpectedWorkbook {
    std::vector<ExpectedSheet> sheets;
    ExpectedSheet& Sheet(const std::string& name);
    std::string ToJson() const;
};

// Empty when the file matches; otherwise the reader's list of differences.
std::string DifferencesFromXlrd(const std::filesystem::path& workbook, const ExpectedWorkbook& expected);

}  // namespace rozideve_test
