/*
 * Converts the sixteen bytes of a BOF body to and from its fields, little-endian and in the same
 * order both ways. The two factory methods share one set of values and differ only in substream
 * type, 0x0005 for the globals and 0x0010 for a sheet.
 */
#include "xls/records/bof.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

namespace {
BOF Make(uint16_t type)
{
    BOF bof;
    bof.version = 0x0600;
    bof.substreamType = type;
    bof.buildIdentifier = 0x19A0;
    bof.buildYear = 0x07CD;
    bof.historyFlags = 0x0000C0C9;
    bof.lowestVersion = 0x00000306;
    return bof;
}
}  // namespace

BOF BOF::ForGlobals()
{
    return Make(0x0005);
}
BOF BOF::ForSheet()
{
    return Make(0x0010);
}

void BOF::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, version);
    PutU16(body + 2, substreamType);
    PutU16(body + 4, buildIdentifier);
    PutU16(body + 6, buildYear);
    PutU32(body + 8, historyFlags);
    PutU32(body + 12, lowestVersion);
}

bool BOF::ParseBody(const uint8_t* body, uint32_t size)
{
    // Checked before the first assignment, so a body of another length leaves every field as it
    // was.
    if (size != kBodySize) return false;
    version = GetU16(body + 0);
    substreamType = GetU16(body + 2);
    buildIdentifier = GetU16(body + 4);
    buildYear = GetU16(body + 6);
    historyFlags = GetU32(body + 8);
    lowestVersion = GetU32(body + 12);
    return true;
}

}  // namespace RurozAreze
