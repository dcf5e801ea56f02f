/*
 * Reads and writes a formula cell together with the records that trail it. A formula may be
 * followed by one array, shared-formula or table record, chosen by attachedCode, and then by a
 * string record holding a text result. Parse collects this group into one object, while FullSize
 * and Emit walk it in the same order. The trailing records each convert their own body and are
 * otherwise independent.
 */
#include "xls/records/formula_record.h"

#include <algorithm>

#include "xls/records/byte_order.h"

namespace RurozAreze {

void FormulaArrayRecord::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, firstRow);
    PutU16(body + 2, lastRow);
    PutU8(body + 4, firstColumn);
    PutU8(body + 5, lastColumn);
    PutU16(body + 6, options);
    PutU32(body + 8, reserved);
    std::copy(expression.begin(), expression.end(), body + kFixedSize);
}

bool FormulaArrayRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size < kFixedSize) return false;
    firstRow = GetU16(body + 0);
    lastRow = GetU16(body + 2);
    firstColumn = GetU8(body + 4);
    lastColumn = GetU8(body + 5);
    options = GetU16(body + 6);
    reserved = GetU32(body + 8);
    // The expression is whatever follows the fixed part, so its length comes from the record size
    // and may be zero.
    expression.assign(body + kFixedSize, body + size);
    return true;
}

void ShrFmlaRecord::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, firstRow);
    PutU16(body + 2, lastRow);
    PutU8(body + 4, firstColumn);
    PutU8(body + 5, lastColumn);
    PutU16(body + 6, reserved);
    std::copy(expression.begin(), expression.end(), body + kFixedSize);
}

bool ShrFmlaRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size < kFixedSize) return false;
    firstRow = GetU16(body + 0);
    lastRow = GetU16(body + 2);
    firstColumn = GetU8(body + 4);
    lastColumn = GetU8(body + 5);
    reserved = GetU16(body + 6);
    // As in the array record, all bytes past the fixed part belong to the expression.
    expression.assign(body + kFixedSize, body + size);
    return true;
}

void FormulaTableRecord::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, firstRow);
    PutU16(body + 2, lastRow);
    PutU8(body + 4, firstColumn);
    PutU8(body + 5, lastColumn);
    PutU16(body + 6, options);
    WriteU16Array(body, 8, inputCells.data(), inputCells.size());
}

bool FormulaTableRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size != kBodySize) return false;
    firstRow = GetU16(body + 0);
    lastRow = GetU16(body + 2);
    firstColumn = GetU8(body + 4);
    lastColumn = GetU8(body + 5);
    options = GetU16(body + 6);
    // Fills inputCells at its present size, without resizing it; the exact length check above
    // comes first.
    ReadU16Array(body, 8, inputCells.data(), inputCells.size());
    return true;
}

// Without text there is no record, hence zero. Otherwise the body is a 16-bit count, an options
// byte and the characters: five of them take 8 bytes when options is 0 and 13 when it is not. The
// cut at kMaxCharacters must match EmitBody.
uint32_t FormulaStringRecord::BodySize() const
{
    if (!text) return 0;
    const uint32_t count = static_cast<uint32_t>(std::min(text->size(), kMaxCharacters));
    return 3 + (options == 0 ? count : 2 * count);
}

uint32_t FormulaStringRecord::FullSize() const
{
    return text ? Record::FullSize() : 0;
}

// An absent text writes nothing, not even a header, which lets the formula call this
// unconditionally. It also keeps EmitBody from dereferencing an empty text.
uint32_t FormulaStringRecord::Emit(uint8_t* destination) const
{
    return text ? Record::Emit(destination) : 0;
}

void FormulaStringRecord::EmitBody(uint8_t* body) const
{
    const size_t count = std::min(text->size(), kMaxCharacters);
    PutU16(body, static_cast<uint16_t>(count));
    PutU8(body + 2, options);
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit = (*text)[i];
        // Options decides the character width here, as in BodySize. In the one-byte form a unit
        // above 0xFF cannot be stored and becomes a question mark.
        if (options != 0)
            PutU16(body + 3 + 2 * i, unit);
        else
            PutU8(body + 3 + i, unit <= 0xFF ? static_cast<uint8_t>(unit) : static_cast<uint8_t>('?'));
    }
}

bool FormulaStringRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size < 3) return false;
    const uint32_t count = GetU16(body);
    const uint8_t flags = GetU8(body + 2);
    // The count must account for the whole body: a count of 5 with flags 0 requires exactly 8
    // bytes.
    if (size != 3 + (flags == 0 ? count : 2 * count)) return false;
    std::u16string parsed(count, u'\0');
    for (uint32_t i = 0; i < count; ++i)
        parsed[i] = flags != 0 ? GetU16(body + 3 + 2 * i) : GetU8(body + 3 + i);
    text = std::move(parsed);
    options = flags;
    return true;
}

// Picks the member that attachedCode names; the other three are ignored when sizing and writing. A
// code matching none of them means nothing is attached.
const Record* FormulaRecord::Attached() const
{
    switch (attachedCode) {
        case Array::kCode:
            return &array;
        case ShrFmla::kCode:
            return &shrFmla;
        case ShrFmla1::kCode:
            return &shrFmla1;
        case Table::kCode:
            return &table;
        default:
            return nullptr;
    }
}

void FormulaRecord::EmitBody(uint8_t* body) const
{
    EmitPosition(body);
    PutU64(body + 6, cachedResult);
    PutU16(body + 14, options);
    // Zero is written whatever ParseBody stored in reserved.
    PutU32(body + 16, 0);
    std::copy(expression.begin(), expression.end(), body + kFixedSize);
}

bool FormulaRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size < kFixedSize) return false;
    ParsePosition(body);
    cachedResult = GetU64(body + 6);
    options = GetU16(body + 14);
    reserved = GetU32(body + 16);
    expression.assign(body + kFixedSize, body + size);
    return true;
}

// Must add up the same records, under the same conditions, as Emit writes; a change to one needs
// the other.
uint32_t FormulaRecord::FullSize() const
{
    uint32_t size = Record::FullSize();
    if (const Record* follower = Attached()) size += follower->FullSize();
    return size + string.FullSize();
}

uint32_t FormulaRecord::Emit(uint8_t* destination) const
{
    uint32_t written = Record::Emit(destination);
    if (const Record* follower = Attached()) written += follower->Emit(destination + written);
    return written + string.Emit(destination + written);
}

// Reads the formula and its trailing records into a temporary, which replaces this object only at
// the end. If a recognised follower fails to parse, the result is zero and this object stays as it
// was. Starting from a fresh record also means no follower or text from an earlier parse lingers.
uint32_t FormulaRecord::Parse(const uint8_t* data, size_t available)
{
    FormulaRecord parsed;
    uint32_t consumed = parsed.Record::Parse(data, available);
    if (consumed == 0) return 0;

    // Record::Parse guarantees the next record's code is within reach.
    const uint16_t next = GetU16(data + consumed);
    Record* follower = nullptr;
    switch (next) {
        case Array::kCode:
            follower = &parsed.array;
            break;
        case ShrFmla::kCode:
            follower = &parsed.shrFmla;
            break;
        case ShrFmla1::kCode:
            follower = &parsed.shrFmla1;
            break;
        case Table::kCode:
            follower = &parsed.table;
            break;
        default:
            // Any other code belongs to a later record, or is the string record tested below, so
            // it is left unconsumed.
            break;
    }
    if (follower) {
        const uint32_t length = follower->Parse(data + consumed, available - consumed);
        if (length == 0) return 0;
        // Recorded only after the follower parsed, since Attached uses it to select the member.
        parsed.attachedCode = next;
        consumed += length;
    }
    // Looks at the code again because consumed may have moved past a follower. The string comes
    // after it, matching the order in Emit.
    if (GetU16(data + consumed) == String::kCode) {
        const uint32_t length = parsed.string.Parse(data + consumed, available - consumed);
        if (length == 0) return 0;
        consumed += length;
    }
    *this = std::move(parsed);
    return consumed;
}

}  // namespace RurozAreze
