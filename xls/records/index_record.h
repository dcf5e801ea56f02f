#pragma once
// INDEX (0x020B): the rows a sheet uses and where each row block's DBCELL sits
// in the stream, so a reader can jump to a row without walking every record.

#include <vector>

#include "xls/records/record.h"

namespace RurozAreze {

class IndexRecord : public Record {
public:
    static constexpr uint16_t kCode = 0x020B;
    static constexpr uint32_t kFixedSize = 16;

    IndexRecord() : Record(kCode) {}

    uint32_t reserved = 0;
    uint32_t firstRow = 0;
    uint32_t lastRowPlus1 = 0;
    uint32_t defColWidthPosition = 0;          // no DEFCOLWIDTH is written, so it stays 0
    std::vector<uint32_t> dbCellPositions{0};  // absolute, one per row block

    uint32_t BodySize() const override;

protected:
    void EmitBody(uint8_t* body) const override;
    // The positions fill the rest of the body; their number comes from its
    // length, not from the row range, which a damaged record can misstate.
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze
