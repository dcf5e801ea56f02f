/*
 * Frames record bodies for the stream and takes the frames off again, while subclasses supply only
 * the body through EmitBody and ParseBody. On writing, the body is laid down in one stretch and
 * then spread apart to make room for CONTINUE headers. On reading, the pieces are joined and their
 * cut offsets kept, so that an unchanged record can be cut at the same places again. FramedSize
 * and FrameInPlace choose the cuts by the same rule, which keeps the announced size equal to the
 * bytes written.
 */
#include "xls/records/record.h"

#include <cstring>

#include "xls/records/byte_order.h"

namespace RurozAreze {

namespace {
// Lets ContinuePositions return a reference even when the record owns no list.
const std::vector<uint32_t> kNoPositions;
}

// The list is held by unique_ptr, so a copy needs its own duplicate.
Record::Record(const Record& other)
    : continuePositions(other.continuePositions
                            ? std::make_unique<std::vector<uint32_t>>(*other.continuePositions)
                            : nullptr),
      code(other.code)
{
}

Record& Record::operator=(const Record& other)
{
    if (this != &other) {
        continuePositions = other.continuePositions
                                ? std::make_unique<std::vector<uint32_t>>(*other.continuePositions)
                                : nullptr;
        code = other.code;
    }
    return *this;
}

const std::vector<uint32_t>& Record::ContinuePositions() const
{
    return continuePositions ? *continuePositions : kNoPositions;
}

void Record::SetContinuePositions(std::vector<uint32_t> positions)
{
    // An empty list is stored as null, which is what the short paths in FullSize and Emit test
    // for.
    if (positions.empty())
        continuePositions.reset();
    else if (continuePositions)
        *continuePositions = std::move(positions);
    else
        continuePositions = std::make_unique<std::vector<uint32_t>>(std::move(positions));
}

namespace {
// Positions kept from a parsed record stop fitting once its fields are edited
// to a shorter body; such a body is cut every 8224 bytes instead.
bool PositionsFit(uint32_t bodySize, const std::vector<uint32_t>& positions)
{
    // Positions must not go backwards or pass the body's end, and no piece may exceed 8224 bytes.
    // For {8224}, a body of 9000 fits with a last piece of 776, while one cut down to 5000 does
    // not.
    uint32_t previous = 0;
    for (uint32_t p : positions) {
        if (p < previous || p > bodySize || p - previous > kMaxPieceSize) return false;
        previous = p;
    }
    return bodySize - previous <= kMaxPieceSize;
}
}  // namespace

uint32_t Record::FramedSize(uint32_t bodySize, const std::vector<uint32_t>& given)
{
    const std::vector<uint32_t>& positions = PositionsFit(bodySize, given) ? given : kNoPositions;
    if (!positions.empty()) return bodySize + 4 * static_cast<uint32_t>(positions.size() + 1);
    if (bodySize <= kMaxPieceSize) return bodySize + 4;
    // Rounds up: 9000 bytes make 2 pieces, so 9008 bytes in the stream.
    const uint32_t pieces = (bodySize + kMaxPieceSize - 1) / kMaxPieceSize;
    return bodySize + 4 * pieces;
}

uint32_t Record::BodySize() const
{
    return 0;
}

uint32_t Record::FullSize() const
{
    const uint32_t body = BodySize();
    // Kept positions rule this shortcut out even for a short body, since they may still split it.
    if (!continuePositions && body <= kMaxPieceSize) return body + 4;
    return FramedSize(body, ContinuePositions());
}

void Record::EmitBody(uint8_t*) const {}

bool Record::ParseBody(const uint8_t*, uint32_t size)
{
    return size == 0;
}

uint32_t Record::Emit(uint8_t* destination) const
{
    const uint32_t body = BodySize();
    // The body goes in before its header because FrameInPlace expects it contiguous at this spot.
    // The destination must hold FullSize() bytes, as the later pieces move up.
    EmitBody(destination + 4);
    if (!continuePositions && body <= kMaxPieceSize) {
        PutU16(destination, code);
        PutU16(destination + 2, static_cast<uint16_t>(body));
        return body + 4;
    }
    return FrameInPlace(destination, code, body, ContinuePositions());
}

uint32_t Record::FrameInPlace(uint8_t* destination, uint16_t recordCode, uint32_t bodySize,
                              const std::vector<uint32_t>& given)
{
    const std::vector<uint32_t>& positions = PositionsFit(bodySize, given) ? given : kNoPositions;
    // Piece i starts at body offset start(i); behind i + 1 headers it lands at
    // destination + 4 * (i + 1) + start(i). The body sits behind one header, so
    // piece i moves up by 4 * i. Moving from the last piece keeps data intact.
    const auto pieceStart = [&](size_t i) -> uint32_t {
        if (!positions.empty()) return i == 0 ? 0 : positions[i - 1];
        return static_cast<uint32_t>(i) * kMaxPieceSize;
    };
    size_t pieces;
    if (!positions.empty())
        pieces = positions.size() + 1;
    else
        pieces = bodySize <= kMaxPieceSize ? 1 : (bodySize + kMaxPieceSize - 1) / kMaxPieceSize;

    for (size_t i = pieces; i-- > 0;) {
        const uint32_t start = pieceStart(i);
        const uint32_t end = i + 1 < pieces ? pieceStart(i + 1) : bodySize;
        const uint32_t length = end - start;
        uint8_t* header = destination + 4 * i + start;
        // Move first, then write the header: for piece 1 the header takes the very bytes where its
        // data began. With a 9000-byte body, 776 bytes move from offset 8228 to 8232 and the
        // header goes to 8228. The ranges can overlap, hence memmove.
        if (i > 0) std::memmove(header + 4, destination + 4 + start, length);
        PutU16(header, i == 0 ? recordCode : kContinueCode);
        PutU16(header + 2, static_cast<uint16_t>(length));
    }
    return bodySize + 4 * static_cast<uint32_t>(pieces);
}

uint32_t Record::Parse(const uint8_t* data, size_t available)
{
    if (available < 4) return 0;
    const uint16_t readCode = GetU16(data);
    if (!AcceptsCode(readCode)) return 0;
    const uint32_t first = GetU16(data + 2);
    if (first > kMaxPieceSize || 4 + static_cast<size_t>(first) > available) return 0;

    size_t full = 4 + first;
    std::vector<uint32_t> positions;
    for (;;) {
        // `full` never exceeds `available`, so the subtraction cannot wrap.
        if (available - full < 2) return 0;
        if (GetU16(data + full) != kContinueCode) break;
        if (available - full < 4) return 0;
        const uint32_t length = GetU16(data + full + 2);
        if (length > kMaxPieceSize || full + 4 + length > available) return 0;
        // Takes off the headers passed so far to get an offset in the joined body: after a full
        // first piece, 8228 - 4 = 8224.
        positions.push_back(static_cast<uint32_t>(full - 4 * (positions.size() + 1)));
        full += 4 + length;
    }
    const uint32_t bodySize = static_cast<uint32_t>(full - 4 * (positions.size() + 1));

    code = readCode;
    // A record in one piece is parsed straight from the input, without a joined copy.
    if (positions.empty()) {
        SetContinuePositions({});
        if (!ParseBody(data + 4, bodySize)) return 0;
        return static_cast<uint32_t>(full);
    }
    std::vector<uint8_t> body;
    body.reserve(bodySize);
    size_t offset = 0;
    for (size_t piece = 0; piece <= positions.size(); ++piece) {
        // The lengths were checked in the first walk, so this second one only copies.
        const uint32_t length = GetU16(data + offset + 2);
        body.insert(body.end(), data + offset + 4, data + offset + 4 + length);
        offset += 4 + length;
    }
    // Must come before ParseBody: the shared string table looks up the cuts there to find the
    // option byte that starts a continued string. If ParseBody then fails, the new positions stay
    // set.
    SetContinuePositions(positions);
    if (!ParseBody(body.data(), bodySize)) return 0;
    return static_cast<uint32_t>(full);
}

}  // namespace RurozAreze
