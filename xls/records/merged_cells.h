#pragma once
// Merged ranges of a sheet, written as MERGEDCELLS (0x00E5) records.

#include <vector>

#include "xls/records/record.h"

namespace RurozAreze {

// One merged range, bounds inclusive. Not a record: it is the 8 bytes a
// MERGEDCELLS record holds per range.
class MergedCell {
public:
    static constexpr uint32_t kSize = 8;

    MergedCell() = default;
    MergedCell(uint16_t top, uint16_t bottom, uint16_t left, uint16_t right)
        : firstRow(top), lastRow(bottom), firstColumn(left), lastColumn(right)
    {
    }
    virtual ~MergedCell() = default;

    uint16_t firstRow = 0;
    uint16_t lastRow = 0;
    uint16_t firstColumn = 0;
    uint16_t lastColumn = 0;

    // Both take or write kSize bytes and return kSize.
    virtual uint32_t Parse(const uint8_t* data);
    virtual uint32_t Emit(uint8_t* destination) const;

    bool operator==(const MergedCell& other) const
    {
        return firstRow == other.firstRow && lastRow == other.lastRow && firstColumn == other.firstColumn &&
               lastColumn == other.lastColumn;
    }
};

// The list is written as consecutive MERGEDCELLS records of at most 1027
// ranges each (2 + 8 * 1027 = 8218 bytes, the most that fits one record's
// 8224-byte body), and nothing at all when it is empty.
class MergedCellsRecord : public Record {
public:
    using MergedCell = RurozAreze::MergedCell;

    static constexpr uint16_t kCode = 0x00E5;
    static constexpr size_t kRangesPerRecord = 1027;

    MergedCellsRecord() : Record(kCode) {}

    std::vector<MergedCell> ranges;

    size_t RecordCount() const { return (ranges.size() + kRangesPerRecord - 1) / kRangesPerRecord; }

    // Reads one MERGEDCELLS record and appends its ranges.
    uint32_t Parse(const uint8_t* data, size_t available) override;
    uint32_t Emit(uint8_t* destination) const override;
    // Bodies of all the records together.
    uint32_t BodySize() const override;
    uint32_t FullSize() const override;

protected:
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze
