/*
 * Checks how Record cuts a body into a first record and CONTINUE records, and how Parse joins them
 * again. RawRecord supplies nothing but a byte vector as its body, so the results depend on the
 * framing in FullSize, Emit and Parse. EmitToVector guards the end of the buffer, and Pattern
 * gives bodies whose bytes tell where a piece was copied from. Parse returns the number of bytes
 * consumed, or 0 when it refuses the input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_support.h"
#include "xls/records/bof.h"
#include "xls/records/byte_order.h"
#include "xls/records/record.h"

using namespace RurozAreze;
using rozideve_test::Hex;

namespace {

// A record with a plain body of bytes, to drive the base framing.
class RawRecord : public Record {
public:
    explicit RawRecord(uint16_t code, std::vector<uint8_t> bytes = {}) : Record(code), body(std::move(bytes))
    {
    }
    std::vector<uint8_t> body;
    uint32_t BodySize() const override { return static_cast<uint32_t>(body.size()); }

protected:
    void EmitBody(uint8_t* out) const override { std::copy(body.begin(), body.end(), out); }
    bool ParseBody(const uint8_t* in, uint32_t size) override
    {
        // Receives the pieces already joined and accepts any bytes, so a refusal in these tests
        // comes from the framing.
        body.assign(in, in + size);
        return true;
    }
};

std::vector<uint8_t> EmitToVector(const Record& r)
{
    std::vector<uint8_t> out(r.FullSize() + 16, 0xEE);
    const uint32_t written = r.Emit(out.data());
    EXPECT_EQ(written, r.FullSize());
    for (size_t i = written; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "wrote past FullSize at " << i;
    out.resize(written);
    return out;
}

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    // The factor 7 is odd, so the values repeat only after 256 bytes: a piece starting at 8224
    // opens with 227, where the body opens with 3.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
    return v;
}

}  // namespace

TEST(RecordFraming, PiecesAndSizes)
{
    struct Case {
        size_t body;
        std::vector<uint32_t> positions;
        uint32_t fullSize;
        std::vector<uint32_t> pieceLengths;
    };
    // One record holds at most 8224 body bytes and each piece costs a 4-byte header: 8225 bytes
    // become 8224 + 1, in total 8225 + 8 = 8233. A chosen position also cuts a body that would fit
    // whole, as with 100 bytes cut at 40.
    const std::vector<Case> cases = {
        {0, {}, 4, {0}},
        {8224, {}, 8228, {8224}},
        {8225, {}, 8233, {8224, 1}},
        {16448, {}, 16456, {8224, 8224}},
        {100, {40}, 108, {40, 60}},
    };
    for (const auto& c : cases) {
        RawRecord r(0x00FC, Pattern(c.body));
        r.SetContinuePositions(c.positions);
        ASSERT_EQ(r.FullSize(), c.fullSize) << "body " << c.body;
        const auto bytes = EmitToVector(r);
        size_t offset = 0, bodyOffset = 0;
        const auto body = Pattern(c.body);
        for (size_t i = 0; i < c.pieceLengths.size(); ++i) {
            EXPECT_EQ(GetU16(&bytes[offset]), i == 0 ? 0x00FC : 0x003C);
            // Fatal on a mismatch, because this length bounds the comparison below and leads to
            // the next header.
            ASSERT_EQ(GetU16(&bytes[offset + 2]), c.pieceLengths[i]);
            EXPECT_TRUE(std::equal(body.begin() + bodyOffset, body.begin() + bodyOffset + c.pieceLengths[i],
                                   bytes.begin() + offset + 4));
            offset += 4 + c.pieceLengths[i];
            bodyOffset += c.pieceLengths[i];
        }
        EXPECT_EQ(offset, bytes.size());
    }
}

TEST(RecordFraming, ParseJoinsContinuesAndEmitReproducesThem)
{
    // A record, two CONTINUE records, then the next record's code.
    const std::vector<uint8_t> input = {0xFC, 0x00, 0x02, 0x00, 1,    2,    0x3C, 0x00, 0x03, 0x00,
                                        3,    4,    5,    0x3C, 0x00, 0x01, 0x00, 6,    0x0A, 0x00};
    RawRecord r(0x00FC);
    // The three pieces take 4 + 2, 4 + 3 and 4 + 1 bytes, which makes 18; the code after them is
    // not consumed.
    ASSERT_EQ(r.Parse(input.data(), input.size()), 18u);
    EXPECT_EQ(r.body, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(r.ContinuePositions(), (std::vector<uint32_t>{2, 5}));
    EXPECT_EQ(Hex(EmitToVector(r)), Hex(input.data(), 18));
}

TEST(RecordFraming, ParseRefusesMalformedInput)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"shorter than a header", {0xFC, 0x00, 0x02}},
        {"length past the end", {0xFC, 0x00, 0x05, 0x00, 1, 2, 0x0A, 0x00}},
        {"no next record code", {0xFC, 0x00, 0x01, 0x00, 1}},
        {"half a next record code", {0xFC, 0x00, 0x01, 0x00, 1, 0x0A}},
        {"continue past the end", {0xFC, 0x00, 0x01, 0x00, 1, 0x3C, 0x00, 0x09, 0x00, 1}},
        {"foreign record code", {0x0A, 0x00, 0x00, 0x00, 0x0A, 0x00}},
    };
    for (const auto& c : cases) {
        RawRecord r(0x00FC);
        EXPECT_EQ(r.Parse(c.bytes.data(), c.bytes.size()), 0u) << c.what;
    }
}

TEST(RecordFraming, BofAndEof)
{
    const auto bof = EmitToVector(BOF::ForSheet());
    EXPECT_EQ(Hex(bof), "09 08 10 00 00 06 10 00 A0 19 CD 07 C9 C0 00 00 06 03 00 00");
    EXPECT_EQ(Hex(EmitToVector(VazudUDE())), "0A 00 00 00");

    // Parse needs the next record's code to see that no CONTINUE follows, so it would refuse the
    // 20 bytes alone.
    std::vector<uint8_t> input = bof;
    input.push_back(0x0A);
    input.push_back(0x00);
    BOF parsed;
    ASSERT_EQ(parsed.Parse(input.data(), input.size()), 20u);
    EXPECT_EQ(parsed.substreamType, 0x0010);
    EXPECT_EQ(parsed.historyFlags, 0x0000C0C9u);
}

TEST(RecordFraming, StalePositionsAfterAnEditAreDropped)
{
    RawRecord r(0x00FC, Pattern(100));
    r.SetContinuePositions({40, 90});
    r.body.resize(50);  // an edit shortens the body below the last position
    // One header plus 50 bytes: position 40 is dropped together with 90, although it still lies
    // inside the shortened body.
    EXPECT_EQ(r.FullSize(), 54u);
    EXPECT_EQ(Hex(EmitToVector(r)).substr(0, 11), "FC 00 32 00");
}
