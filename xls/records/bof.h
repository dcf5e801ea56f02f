#pragma once
// BOF (0x0809): opens the globals substream and every sheet substream.

#include "xls/records/record.h"

namespace RurozAreze {

class BOF : public Record {
public:
    static constexpr uint32_t kBodySize = 16;

    BOF() : Record(0x0809) {}

    uint16_t version = 0;
    uint16_t substreamType = 0;
    uint16_t buildIdentifier = 0;
    uint16_t buildYear = 0;
    uint32_t historyFlags = 0;
    uint32_t lowestVersion = 0;

    uint32_t BodySize() const override { return kBodySize; }

    // The values both containers give it: BIFF8, build 0x19A0 of 1997.
    static BOF ForGlobals();
    static BOF ForSheet();

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze
