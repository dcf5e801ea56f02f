#pragma once
// The single-cell records: BLANK, BOOLERR, LABELSST, RK and NUMBER. Their
// bodies have a fixed length and start with the cell's row, column and XF
// index. They are small on purpose: a cell holder keeps them inline.

#include "xls/records/byte_order.h"
#include "xls/records/record.h"

namespace RurozAreze {

// Row, column and XF index: the first six body bytes of a single-cell record
// (and of FORMULA).
class CellRecord : public Record {
public:
    static constexpr uint32_t kPositionSize = 6;

    uint16_t row = 0;
    uint16_t column = 0;
    uint16_t xfIndex = 0;

protected:
    explicit CellRecord(uint16_t recordCode) : Record(recordCode) {}
    void EmitPosition(uint8_t* body) const
    {
        PutU16(body + 0, row);
        PutU16(body + 2, column);
        PutU16(body + 4, xfIndex);
    }
    void ParsePosition(const uint8_t* body);
    // The whole record as Emit writes it for a record that is never split
    // (what the save makes), in one inline step: a table has millions of them.
    template <typename T>
    static uint32_t EmitWhole(const T& record, uint8_t* destination)
    {
        PutU16(destination, T::kCode);
        PutU16(destination + 2, static_cast<uint16_t>(T::kBodySize));
        record.T::EmitBody(destination + 4);
        return T::kBodySize + 4;
    }
};

class BlankRecord final : public CellRecord {
public:
    static constexpr uint16_t kCode = 0x0201;
    static constexpr uint32_t kBodySize = 6;

    BlankRecord() : CellRecord(kCode) {}

    uint32_t BodySize() const override { return kBodySize; }
    uint32_t EmitWhole(uint8_t* destination) const { return CellRecord::EmitWhole(*this, destination); }

protected:
    friend class CellRecord;
    void EmitBody(uint8_t* body) const override { EmitPosition(body); }
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

class BoolErrRecord : public CellRecord {
public:
    static constexpr uint16_t kCode = 0x0205;
    static constexpr uint32_t kBodySize = 8;
    static constexpr uint8_t kBoolean = 0;
    static constexpr uint8_t kError = 1;

    BoolErrRecord() : CellRecord(kCode) {}

    uint8_t value = 0;  // the boolean 0 or 1, or the error code
    uint8_t kind = kBoolean;

    uint32_t BodySize() const override { return kBodySize; }

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

// LABELSST and RK share one layout: the position and a 32-bit value.
class LabelSSTRecord final : public CellRecord {
public:
    static constexpr uint16_t kCode = 0x00FD;
    static constexpr uint32_t kBodySize = 10;

    LabelSSTRecord() : CellRecord(kCode) {}

    uint32_t sstIndex = 0;  // position of the text in the shared string table

    uint32_t BodySize() const override { return kBodySize; }
    uint32_t EmitWhole(uint8_t* destination) const { return CellRecord::EmitWhole(*this, destination); }

protected:
    friend class CellRecord;
    void EmitBody(uint8_t* body) const override
    {
        EmitPosition(body);
        PutU32(body + kPositionSize, sstIndex);
    }
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

class RKRecord final : public CellRecord {
public:
    static constexpr uint16_t kCode = 0x027E;
    static constexpr uint32_t kBodySize = 10;

    RKRecord() : CellRecord(kCode) {}

    // Bit 0: value is a hundredth of what is stored; bit 1: integer; bits 2-31: value.
    uint32_t rk = 0;

    uint32_t BodySize() const override { return kBodySize; }
    uint32_t EmitWhole(uint8_t* destination) const { return CellRecord::EmitWhole(*this, destination); }

protected:
    friend class CellRecord;
    void EmitBody(uint8_t* body) const override
    {
        EmitPosition(body);
        PutU32(body + kPositionSize, rk);
    }
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

class NumberRecord final : public CellRecord {
public:
    static constexpr uint16_t kCode = 0x0203;
    static constexpr uint32_t kBodySize = 14;

    NumberRecord() : CellRecord(kCode) {}

    double value = 0.0;

    uint32_t BodySize() const override { return kBodySize; }
    uint32_t EmitWhole(uint8_t* destination) const { return CellRecord::EmitWhole(*this, destination); }

protected:
    friend class CellRecord;
    void EmitBody(uint8_t* body) const override
    {
        EmitPosition(body);
        PutF64(body + kPositionSize, value);
    }
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze
