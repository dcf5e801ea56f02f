#pragma once
// EXTSST (0x00FF): bucket index into the SST. Held with the globals but never
// written: without it readers simply scan the SST.

#include <vector>

#include "xls/records/record.h"

namespace RurozAreze {

class ExtSSTRecord : public Record {
public:
    struct Entry {
        uint32_t position = 0;  // stream position of the bucket's first string
        uint16_t offset = 0;    // its offset within that record
        uint16_t reserved = 0;

        bool operator==(const Entry&) const = default;
    };

    ExtSSTRecord() : Record(0x00FF) {}

    uint16_t stringsPerBucket = 0;
    std::vector<Entry> entries;

    uint32_t BodySize() const override;

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze
