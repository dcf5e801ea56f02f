#pragma once
// SST (0x00FC): the workbook's shared strings, which text cells refer to by
// position. A large table is spread over CONTINUE records so that no string
// header and no 16-bit character is cut; every continuation of a string opens
// with a fresh option byte (0x00 or 0x01) giving the width of what follows.

#include <vector>

#include "xls/records/long_text.h"
#include "xls/records/record.h"

namespace RurozAreze {

class SharedStringTable : public Record {
public:
    SharedStringTable() : Record(0x00FC) {}

    uint32_t totalCount = 0;   // text cells referring to the table
    uint32_t uniqueCount = 0;  // kept equal to strings.size(); that size is what is written
    std::vector<LongText> strings;

    // Lays the strings out afresh: recomputes the CONTINUE positions and
    // returns the body size, fresh option bytes included.
    uint32_t BodySize() const override;
    uint32_t FullSize() const override;
    uint32_t Emit(uint8_t* destination) const override;

    // Where the CONTINUE records begin: the split of the last layout, or of the
    // input just parsed. The base class's list only ever holds the latter.
    const std::vector<uint32_t>& ContinuePositions() const { return layout; }

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;

private:
    mutable std::vector<uint32_t> layout;
};

}  // namespace RurozAreze
