#pragma once
// FORMULA (0x0006) and the records that may follow it in the stream: ARRAY,
// SHRFMLA (in its two codes), TABLE, and STRING with a text result. A FORMULA
// object writes and reads its followers together with itself.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "xls/records/cell_records.h"

namespace RurozAreze {

// ARRAY (0x0221): an array formula over a range.
class FormulaArrayRecord : public Record {
public:
    static constexpr uint16_t kCode = 0x0221;
    static constexpr uint32_t kFixedSize = 12;

    FormulaArrayRecord() : Record(kCode) {}

    uint16_t firstRow = 0;
    uint16_t lastRow = 0;
    uint8_t firstColumn = 0;
    uint8_t lastColumn = 0;
    uint16_t options = 0;
    uint32_t reserved = 0;
    std::vector<uint8_t> expression;  // opaque token bytes

    uint32_t BodySize() const override { return kFixedSize + static_cast<uint32_t>(expression.size()); }

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

// SHRFMLA: a formula shared by a range of cells. Files carry it under 0x00BC
// or 0x04BC; ShrFmla1Record is the second.
class ShrFmlaRecord : public Record {
public:
    static constexpr uint16_t kCode = 0x00BC;
    static constexpr uint32_t kFixedSize = 8;

    ShrFmlaRecord() : Record(kCode) {}

    uint16_t firstRow = 0;
    uint16_t lastRow = 0;
    uint8_t firstColumn = 0;
    uint8_t lastColumn = 0;
    uint16_t reserved = 0;
    std::vector<uint8_t> expression;  // opaque token bytes

    uint32_t BodySize() const override { return kFixedSize + static_cast<uint32_t>(expression.size()); }

protected:
    explicit ShrFmlaRecord(uint16_t recordCode) : Record(recordCode) {}
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

class ShrFmla1Record : public ShrFmlaRecord {
public:
    static constexpr uint16_t kCode = 0x04BC;

    ShrFmla1Record() : ShrFmlaRecord(kCode) {}
};

// TABLE (0x0036): a what-if data table.
class FormulaTableRecord : public Record {
public:
    static constexpr uint16_t kCode = 0x0036;
    static constexpr uint32_t kBodySize = 16;

    FormulaTableRecord() : Record(kCode) {}

    uint16_t firstRow = 0;
    uint16_t lastRow = 0;
    uint8_t firstColumn = 0;
    uint8_t lastColumn = 0;
    uint16_t options = 0;
    std::array<uint16_t, 4> inputCells{};  // rows and columns of the input cells

    uint32_t BodySize() const override { return kBodySize; }

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

// STRING (0x0207): the text a formula last evaluated to. Without text it is
// not written at all: Emit and FullSize give 0.
class FormulaStringRecord : public Record {
public:
    static constexpr uint16_t kCode = 0x0207;
    static constexpr size_t kMaxCharacters = 0xFFFF;  // the count is 16-bit; longer texts are cut

    FormulaStringRecord() : Record(kCode) {}

    std::optional<std::u16string> text;
    // 0: written as 8-bit characters (a code unit above 0xFF becomes '?');
    // anything else: 16-bit characters.
    uint8_t options = 0;

    bool HasText() const { return text.has_value(); }

    uint32_t BodySize() const override;
    uint32_t FullSize() const override;
    uint32_t Emit(uint8_t* destination) const override;

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

class FormulaRecord : public CellRecord {
public:
    using Array = FormulaArrayRecord;
    using ShrFmla = ShrFmlaRecord;
    using ShrFmla1 = ShrFmla1Record;
    using Table = FormulaTableRecord;
    using String = FormulaStringRecord;

    static constexpr uint16_t kCode = 0x0006;
    static constexpr uint32_t kFixedSize = 20;
    static constexpr uint16_t kNoAttachment = 0xFFFF;

    FormulaRecord() : CellRecord(kCode) {}

    uint64_t cachedResult = 0;  // the 8 raw bytes: a double or a tagged non-numeric result
    uint16_t options = 0;
    uint32_t reserved = 0;            // kept as read, always written as 0
    std::vector<uint8_t> expression;  // opaque token bytes

    // Code of the record written right behind this one (Array::kCode,
    // ShrFmla::kCode, ShrFmla1::kCode or Table::kCode); any other value,
    // kNoAttachment included, writes none.
    uint16_t attachedCode = kNoAttachment;
    Array array;
    ShrFmla shrFmla;
    ShrFmla1 shrFmla1;
    Table table;
    String string;  // written last, when it has text

    // The attached record, or none.
    const Record* Attached() const;

    // FORMULA, the attached record, then STRING.
    uint32_t Parse(const uint8_t* data, size_t available) override;
    uint32_t Emit(uint8_t* destination) const override;
    uint32_t BodySize() const override { return kFixedSize + static_cast<uint32_t>(expression.size()); }
    uint32_t FullSize() const override;

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze
