// The writer that hands a stream on in pieces through one reused buffer.

#include "xls/writer/chunked_stream_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Rozideve::ChunkedStreamWriter;

namespace {

// Writes `size` bytes counting up from `first`, or leaves the room alone.
auto Counting(size_t size, uint8_t first, bool fill = true)
{
    // The captures are copies, so the lambda stays valid after this function returns. It reports
    // `size` even when `fill` is false: to the writer, a piece that left its room untouched looks
    // complete.
    return [=](uint8_t* room) {
        for (size_t i = 0; fill && i < size; ++i) room[i] = static_cast<uint8_t>(first + i);
        return size;
    };
}

}  // namespace

TEST(ChunkedStreamWriter, PiecesArriveWholeAndInOrderWhateverTheirSize)
{
    std::vector<uint8_t> received;
    std::vector<size_t> handed;
    ChunkedStreamWriter out(
        [&](const uint8_t* data, size_t length) {
            received.insert(received.end(), data, data + length);
            handed.push_back(length);
            return true;
        },
        16);
    std::vector<uint8_t> expected;
    // Fits; fills the chunk exactly; larger than a chunk; empty; fits again.
    const size_t sizes[] = {5, 11, 40, 0, 3};
    uint8_t first = 1;
    for (size_t size : sizes) {
        ASSERT_TRUE(out.Put(size, Counting(size, first)));
        for (size_t i = 0; i < size; ++i) expected.push_back(static_cast<uint8_t>(first + i));
        // A step of 50 is wider than the largest piece, 40, so no two pieces share a byte value
        // (they start at 1, 51, 101, 151 and 201) and a swapped or repeated piece shows up in
        // `received`.
        first = static_cast<uint8_t>(first + 50);
    }
    EXPECT_TRUE(out.Flush());
    EXPECT_EQ(received, expected);
    // 5 and 11 leave together as 16, the 40 travels alone although it exceeds the chunk, the empty
    // piece causes no hand-over, and the last 3 wait for Flush.
    EXPECT_EQ(handed, (std::vector<size_t>{16, 40, 3})) << "a piece is never split between two hand-overs";
}

TEST(ChunkedStreamWriter, RoomIsZeroedEvenWhenTheBufferIsReused)
{
    std::vector<uint8_t> received;
    ChunkedStreamWriter out(
        [&](const uint8_t* data, size_t length) {
            received.insert(received.end(), data, data + length);
            return true;
        },
        8);
    // Fills the whole 8-byte buffer with 1 to 8, so the next piece gets room that held non-zero
    // bytes before.
    ASSERT_TRUE(out.Put(8, Counting(8, 1)));
    // Records may skip reserved bytes, which must then read as zero.
    ASSERT_TRUE(out.Put(8, Counting(8, 0, false)));
    ASSERT_TRUE(out.Flush());
    ASSERT_EQ(received.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(received.begin() + 8, received.end()), std::vector<uint8_t>(8, 0));
}

TEST(ChunkedStreamWriter, AFailedSinkOrAWrongSizeStopsTheWriting)
{
    int calls = 0;
    ChunkedStreamWriter failing(
        [&](const uint8_t*, size_t) {
            ++calls;
            return false;
        },
        4);
    // A piece that just fills the chunk is kept, not handed on, so this succeeds although the sink
    // can only fail.
    EXPECT_TRUE(failing.Put(4, Counting(4, 1)));
    EXPECT_FALSE(failing.Put(4, Counting(4, 1))) << "the full chunk goes to the sink, which fails";
    // The failure sticks: later calls return false without trying the sink again, which the count
    // of 1 below confirms.
    EXPECT_FALSE(failing.Put(1, Counting(1, 1)));
    EXPECT_FALSE(failing.Flush());
    EXPECT_EQ(calls, 1);

    ChunkedStreamWriter counted([](const uint8_t*, size_t) { return true; }, 64);
    // The 10 bytes fit the 64-byte chunk and this sink accepts everything, so only the returned 9
    // can cause the failure.
    EXPECT_FALSE(counted.Put(10, [](uint8_t*) { return size_t{9}; })) << "a piece shorter than its size";
    EXPECT_FALSE(counted.Flush());
}
