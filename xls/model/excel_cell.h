#pragma once
// One cell of the model sheet: a typed value, its cell format (XF index) and
// the size of the merged range that starts at it.

#include <cstdint>
#include <string>
#include <string_view>

#include "xls/model/cell_payload.h"

namespace RurozAreze {
class FormulaRecord;
}

namespace Rozideve {

enum CellType : uint8_t {
    CellEmpty = 0,
    CellInteger = 1,
    CellDouble = 2,
    CellText = 3,
    CellWideText = 4,
    CellFormula = 5,
};

class ExcelCell {
public:
    void AssignInteger(int32_t v);
    void AssignDouble(double v);
    // An empty text leaves the cell empty. Both clear the other text.
    void AssignText(std::string_view s)
    {
        // Most texts of a haplotype table are one letter.
        if (s.size() == 1 && s[0] != '\0') {
            type = CellText;
            payload.SetText(s);
            return;
        }
        AssignLongerText(s);
    }
    void AssignWideText(std::u16string_view s);
    void AssignRk(int32_t rk);
    void AssignFormula(const RurozAreze::FormulaRecord& record);
    void SetXfIndex(uint32_t x) { xfIndex = x; }

    std::string_view Text() const { return payload.Text(); }
    std::u16string_view WideText() const { return payload.WideText(); }
    const FormulaRef& Formula() const { return payload.Formula(); }

    // Merge spans: the rows and columns of the merged range that starts at
    // this cell; 1 and 1 when it starts none.
    int16_t MergeRows() const { return payload.MergeRows(); }
    int16_t MergeColumns() const { return payload.MergeColumns(); }
    void SetMergeRows(int16_t rows) { payload.SetMergeRows(rows); }
    void SetMergeColumns(int16_t columns) { payload.SetMergeColumns(columns); }

    // Records keep the low 16 bits of an XF index; the cell keeps 24, so that
    // it fits one word with the type.
    uint32_t xfIndex : 24 = 0;
    CellType type : 8 = CellEmpty;
    int32_t intValue = 0;
    double doubleValue = 0.0;

private:
    void AssignLongerText(std::string_view s);

    CellPayload payload;
};

// A model sheet holds up to 65536 x 256 cells, and its grid is most of the
// memory a large book in the model takes.
static_assert(sizeof(ExcelCell) <= 24);

// Decodes an RK number: bit 0 divides by 100, bit 1 marks an integer, bits 2-31 the value.
// Returns true with an integer, false with a double.
bool DecodeRk(int32_t rk, int32_t& integer, double& real);

}  // namespace Rozideve
