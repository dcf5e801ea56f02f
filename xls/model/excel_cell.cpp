/*
 * Sets a cell's type together with its value, from plain values or from file records. Numbers live
 * in the cell itself, texts and formula data in its payload. RK numbers are decoded first and then
 * stored as an integer or a double.
 */
#include "xls/model/excel_cell.h"

#include <cstring>

#include "xls/records/worksheet.h"

namespace Rozideve {

void ExcelCell::AssignInteger(int32_t v)
{
    // Only type and value change; the payload keeps its text, formula and spans, so readers must
    // go by `type`.
    type = CellInteger;
    intValue = v;
}

void ExcelCell::AssignDouble(double v)
{
    type = CellDouble;
    doubleValue = v;
}

void ExcelCell::AssignLongerText(std::string_view s)
{
    // Texts end at their first zero byte, as zero-terminated strings do.
    s = s.substr(0, s.find('\0'));
    // Without a zero byte, find gives npos and the whole text is kept. A text that starts with a
    // zero byte leaves the cell empty.
    type = s.empty() ? CellEmpty : CellText;
    payload.SetText(s);
}

void ExcelCell::AssignWideText(std::u16string_view s)
{
    s = s.substr(0, s.find(u'\0'));
    if (s.empty()) {
        type = CellEmpty;
        // Clears both texts but keeps formula data and merge spans.
        payload.SetText({});
        return;
    }
    type = CellWideText;
    payload.SetWideText(s);
}

void ExcelCell::AssignFormula(const RurozAreze::FormulaRecord& record)
{
    auto* data = new FormulaPayload;
    FormulaRef held(data);
    const uint16_t code = record.attachedCode;
    using Formula = RurozAreze::FormulaRecord;
    const bool attached = code == Formula::Array::kCode || code == Formula::ShrFmla::kCode ||
                          code == Formula::ShrFmla1::kCode || code == Formula::Table::kCode;
    // Other codes are stored as 0, meaning that nothing known is attached.
    data->attachedCode = attached ? code : 0;
    data->expression = record.expression;
    // Least significant byte first: 0x0102 is stored as 02, 01 and six zeros.
    for (int i = 0; i < 8; ++i) data->cachedResult[i] = static_cast<uint8_t>(record.cachedResult >> (8 * i));
    if (record.string.text) {
        const std::u16string& text = *record.string.text;
        data->stringResult = text.substr(0, text.find(u'\0'));
        // One byte per UTF-16 unit, so both forms have the same length; units above 0xFF become
        // '?'.
        for (char16_t c : data->stringResult)
            data->stringResultNarrow.push_back(c > 0xFF ? '?' : static_cast<char>(c));
    }
    // Only this kind of shared formula has its range and expression copied; for the others just
    // the code is kept.
    if (code == Formula::ShrFmla1::kCode) {
        data->sharedFirstRow = record.shrFmla1.firstRow;
        data->sharedLastRow = record.shrFmla1.lastRow;
        data->sharedFirstColumn = record.shrFmla1.firstColumn;
        data->sharedLastColumn = record.shrFmla1.lastColumn;
        data->sharedWord = record.shrFmla1.reserved;
        data->sharedExpression = record.shrFmla1.expression;
    }
    type = CellFormula;
    payload.SetFormula(std::move(held));
}

bool DecodeRk(int32_t rk, int32_t& integer, double& real)
{
    // Only the output that matches the return value is written; the other keeps what the caller
    // put in.
    const bool hundredfold = rk & 1;
    if (rk & 2) {
        const int32_t n = rk >> 2;  // arithmetic shift keeps the sign
        if (!hundredfold) {
            integer = n;
            return true;
        }
        // A hundredfold integer stays an integer when it divides evenly: 403 holds n = 100 and
        // gives 1, while 4939 holds n = 1234 and gives the double 12.34.
        if (n % 100 == 0) {
            integer = n / 100;
            return true;
        }
        real = n / 100.0;
        return false;
    }
    // The value is the top 30 bits of a double whose other bits are zero. 0x3FF00000 gives 1.0,
    // and 0x3FF00001, with the hundredfold bit set, gives 0.01.
    const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(rk) & ~3u) << 32;
    std::memcpy(&real, &bits, sizeof real);
    if (hundredfold) real /= 100.0;
    return false;
}

void ExcelCell::AssignRk(int32_t rk)
{
    int32_t integer = 0;
    double real = 0.0;
    if (DecodeRk(rk, integer, real))
        AssignInteger(integer);
    else
        AssignDouble(real);
}

}  // namespace Rozideve
