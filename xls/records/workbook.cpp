/*
 * Measures, writes and reads the records of the workbook globals. ForEachWritten alone decides
 * which records are written and in what order; FullSize and Emit both walk it, so they cover the
 * same records. Parse goes by each record's code instead, gathers the content in a separate
 * Workbook and moves it over this one only once the EOF has parsed.
 */
#include "xls/records/workbook.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

namespace {

// Formats below the first user index may stay in the list, but they are neither counted nor
// written.
bool IsWritten(const Workbook::Format& format)
{
    return format.formatIndex >= Workbook::Format::kFirstUserIndex;
}

// Calls `visit` on every record Emit writes, in stream order.
template <class Visit>
void ForEachWritten(const Workbook& book, Visit&& visit)
{
    visit(book.bof);
    visit(book.window1);
    for (const auto& font : book.fonts) visit(font);
    for (const auto& format : book.formats)
        if (IsWritten(format)) visit(format);
    for (const auto& xf : book.xfs) visit(xf);
    for (const auto& style : book.styles) visit(style);
    for (const auto& sheet : book.boundSheets) visit(sheet);
    visit(book.sst);
    visit(book.eof);
}

// Bytes taken by a record this container does not hold, CONTINUEs included.
uint32_t SkipRecord(const uint8_t* data, size_t available)
{
    size_t full = 0;
    // Runs once for the record and once more for each CONTINUE after it: a 10-byte body with one
    // 6-byte CONTINUE gives 4 + 10 + 4 + 6 = 24.
    do {
        if (available - full < 4) return 0;
        const size_t length = GetU16(data + full + 2);
        if (available - full - 4 < length) return 0;
        full += 4 + length;
        // The next code must be readable to tell whether it is a CONTINUE, so a record that ends
        // flush with the input is refused.
        if (available - full < 2) return 0;
    } while (GetU16(data + full) == kContinueCode);
    return static_cast<uint32_t>(full);
}

// Appends the record only when it parsed; a result of 0 makes Parse give up.
template <class T>
uint32_t ParseInto(std::vector<T>& list, const uint8_t* data, size_t available)
{
    T record;
    const uint32_t used = record.Parse(data, available);
    if (used) list.push_back(std::move(record));
    return used;
}

}  // namespace

Workbook::Workbook() : bof(BOF::ForGlobals()) {}

uint32_t Workbook::FullSize() const
{
    uint32_t size = 0;
    ForEachWritten(*this, [&](const Record& record) { size += record.FullSize(); });
    return size;
}

uint32_t Workbook::Emit(uint8_t* destination) const
{
    uint32_t offset = 0;
    ForEachWritten(*this, [&](const Record& record) { offset += record.Emit(destination + offset); });
    return offset;
}

uint32_t Workbook::Parse(const uint8_t* data, size_t available)
{
    Workbook read;
    size_t offset = read.bof.Parse(data, available);
    if (offset == 0 || read.bof.substreamType != BOF::ForGlobals().substreamType) return 0;

    for (;;) {
        if (available - offset < 4) return 0;
        const uint8_t* at = data + offset;
        const size_t left = available - offset;
        uint32_t used = 0;
        // The order of the records is not checked; each list simply grows in the order its records
        // are met.
        switch (GetU16(at)) {
            case 0x000A:
                used = read.eof.Parse(at, left);
                if (used == 0) return 0;
                *this = std::move(read);
                return static_cast<uint32_t>(offset + used);
            case 0x003D:
                used = read.window1.Parse(at, left);
                break;
            case 0x0031:
                used = ParseInto(read.fonts, at, left);
                break;
            case 0x041E:
                used = ParseInto(read.formats, at, left);
                break;
            case 0x00E0:
                used = ParseInto(read.xfs, at, left);
                break;
            case 0x0293:
                used = ParseInto(read.styles, at, left);
                break;
            case 0x0085:
                used = ParseInto(read.boundSheets, at, left);
                break;
            case 0x00FC:
                used = read.sst.Parse(at, left);
                break;
            case 0x00FF:
                used = read.extSst.Parse(at, left);
                break;
            default:
                used = SkipRecord(at, left);
                break;
        }
        // Going on with 0 would read the same record again without end.
        if (used == 0) return 0;
        offset += used;
    }
}

}  // namespace RurozAreze
