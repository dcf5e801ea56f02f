#include "xls/model/excel_cell.h"

#include <cstring>

#include "xls/records/worksheet.h"

namespace Rozideve {

namespace {
const FormulaRef kNoFormula;
}

ExcelCell::ExcelCell(const ExcelCell& other)
    : type(other.type),
      xfIndex(other.xfIndex),
      mergeRows(other.mergeRows),
      mergeColumns(other.mergeColumns),
      intValue(other.intValue),
      doubleValue(other.doubleValue),
      text(other.text),
      extras(other.extras ? std::make_unique<Extras>(*other.extras) : nullptr)
{
}

ExcelCell& ExcelCell::operator=(const ExcelCell& other)
{
    if (this != &other) {
        ExcelCell copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const FormulaRef& ExcelCell::Formula() const { return extras ? extras->formula : kNoFormula; }

void ExcelCell::DropExtrasIfUnused()
{
    if (extras && extras->wideText.empty() && !extras->formula) extras.reset();
}

void ExcelCell::AssignInteger(int32_t v)
{
    type = CellInteger;
    intValue = v;
}

void ExcelCell::AssignDouble(double v)
{
    type = CellDouble;
    doubleValue = v;
}

void ExcelCell::AssignText(std::string_view s)
{
    // Texts end at their first zero byte, as zero-terminated strings do.
    s = s.substr(0, s.find('\0'));
    type = s.empty() ? CellEmpty : CellText;
    text.Assign(s);
    if (extras) {
        extras->wideText.clear();
        DropExtrasIfUnused();
    }
}

void ExcelCell::AssignWideText(std::u16string_view s)
{
    s = s.substr(0, s.find(u'\0'));
    text.Clear();
    if (s.empty()) {
        type = CellEmpty;
        if (extras) {
            extras->wideText.clear();
            DropExtrasIfUnused();
        }
        return;
    }
    type = CellWideText;
    if (!extras) extras = std::make_unique<Extras>();
    extras->wideText.assign(s);
}

void ExcelCell::AssignFormula(const RurozAreze::FormulaRecord& record)
{
    auto* payload = new FormulaPayload;
    FormulaRef held(payload);
    const uint16_t code = record.attachedCode;
    const bool attached = code == 0x0221 || code == 0x00BC || code == 0x04BC || code == 0x0036;
    payload->attachedCode = attached ? code : 0;
    payload->expression = record.expression;
    for (int i = 0; i < 8; ++i) payload->cachedResult[i] = static_cast<uint8_t>(record.cachedResult >> (8 * i));
    if (record.string.text) {
        const std::u16string& text = *record.string.text;
        payload->stringResult = text.substr(0, text.find(u'\0'));
        for (char16_t c : payload->stringResult)
            payload->stringResultNarrow.push_back(c > 0xFF ? '?' : static_cast<char>(c));
    }
    if (code == 0x04BC) {
        payload->sharedFirstRow = record.shrFmla1.firstRow;
        payload->sharedLastRow = record.shrFmla1.lastRow;
        payload->sharedFirstColumn = record.shrFmla1.firstColumn;
        payload->sharedLastColumn = record.shrFmla1.lastColumn;
        payload->sharedWord = record.shrFmla1.reserved;
        payload->sharedExpression = record.shrFmla1.expression;
    }
    type = CellFormula;
    if (!extras) extras = std::make_unique<Extras>();
    extras->formula = std::move(held);
}

bool DecodeRk(int32_t rk, int32_t& integer, double& real)
{
    const bool hundredfold = rk & 1;
    if (rk & 2) {
        const int32_t n = rk >> 2;  // arithmetic shift keeps the sign
        if (!hundredfold) {
            integer = n;
            return true;
        }
        if (n % 100 == 0) {
            integer = n / 100;
            return true;
        }
        real = n / 100.0;
        return false;
    }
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
