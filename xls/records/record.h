#pragma once
// The base of every BIFF8 record class.
//
// Contract shared by all records:
//  - FullSize() is exactly the number of bytes Emit() writes: one 4-byte header
//    (code, body length) per piece, plus the body. A body is cut into pieces of
//    at most 8224 bytes; every piece after the first goes behind a CONTINUE
//    header (0x003C). When the record carries continue positions (parsed ones,
//    or the SST's own layout) the pieces are cut exactly there.
//  - Emit() writes the body straight into the destination behind the header and
//    then spreads the pieces apart in place, so emitting allocates nothing.
//  - Parse(data, available) never reads past `available` bytes. It consumes the
//    record and every CONTINUE that follows it, and returns the byte count, or 0
//    when the input is malformed: a length running past the end, a piece longer
//    than 8224 bytes, a foreign record code, a body the class cannot hold, or
//    fewer than two bytes after the record (the next record's code decides
//    whether a CONTINUE follows; at the end of a stream pass two zero bytes).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace RurozAreze {

inline constexpr uint32_t kMaxPieceSize = 8224;
inline constexpr uint16_t kContinueCode = 0x003C;

class Record {
public:
    explicit Record(uint16_t recordCode = 0) : code(recordCode) {}
    Record(const Record& other);
    Record& operator=(const Record& other);
    Record(Record&&) noexcept = default;
    Record& operator=(Record&&) noexcept = default;
    virtual ~Record() = default;

    virtual uint32_t Parse(const uint8_t* data, size_t available);
    virtual uint32_t Emit(uint8_t* destination) const;
    virtual uint32_t BodySize() const;
    virtual uint32_t FullSize() const;

    uint16_t Code() const { return code; }
    const std::vector<uint32_t>& ContinuePositions() const;
    void SetContinuePositions(std::vector<uint32_t> positions);

    // Stream size of a body of `bodySize` bytes cut at `positions` (or every
    // 8224 bytes when there are none).
    static uint32_t FramedSize(uint32_t bodySize, const std::vector<uint32_t>& positions);

protected:
    // Writes exactly BodySize() bytes.
    virtual void EmitBody(uint8_t* body) const;
    // Reads the whole body (all pieces joined); false when it is malformed.
    // The continue positions are already set when this runs.
    virtual bool ParseBody(const uint8_t* body, uint32_t size);
    // Which record codes this class reads; its own code by default.
    virtual bool AcceptsCode(uint16_t candidate) const { return candidate == code; }

    // Cuts a body lying contiguously at destination + 4 into framed pieces.
    static uint32_t FrameInPlace(uint8_t* destination, uint16_t recordCode, uint32_t bodySize,
                                 const std::vector<uint32_t>& positions);

private:
    // Declared before `code` so subclasses can use the tail padding.
    std::unique_ptr<std::vector<uint32_t>> continuePositions;

protected:
    uint16_t code;
};

// End of a substream (EOF, 0x000A): an empty body.
class VazudUDE : public Record {
public:
    VazudUDE() : Record(0x000A) {}
};

}  // namespace RurozAreze
