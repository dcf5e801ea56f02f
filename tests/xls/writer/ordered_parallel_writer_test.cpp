// Laying out a stream's pieces on several threads, handed on in order.

#include "xls/writer/ordered_parallel_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

using Rozideve::OrderedParallelWriter;

namespace {

// Piece i is `size` bytes of the value i.
std::vector<uint32_t> PieceSizes()
{
    std::vector<uint32_t> sizes;
    // Every seventh piece, from piece 0 on, has 40 bytes and so exceeds the 16-byte chunks used
    // below; the others have 1 to 5, so several share a chunk. Piece 1 has 2 bytes, piece 5 has 1
    // and piece 7 has 40.
    for (uint32_t i = 0; i < 300; ++i) sizes.push_back(i % 7 == 0 ? 40 : 1 + i % 5);
    return sizes;
}

uint32_t Fill(const std::vector<uint32_t>& sizes, size_t i, uint8_t* room)
{
    // The value wraps after 255, so piece 256 is filled with 0 like piece 0. The expected bytes
    // are cast to uint8_t and wrap in the same way.
    std::memset(room, static_cast<int>(i & 0xFF), sizes[i]);
    return sizes[i];
}

}  // namespace

TEST(OrderedParallelWriter, HandsOnEveryPieceInOrderWhateverTheThreads)
{
    const auto sizes = PieceSizes();
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < sizes.size(); ++i)
        expected.insert(expected.end(), sizes[i], static_cast<uint8_t>(i));
    for (unsigned threads : {1u, 2u, 4u}) {
        // Chunks of one piece, of several, and one chunk for all.
        for (size_t chunkSize : {size_t{1}, size_t{16}, size_t{1} << 20}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, chunks of " << chunkSize);
            std::vector<uint8_t> received;
            // The callback may run on several threads at once. It only reads `sizes` and writes to
            // the room it was given, so it needs no lock.
            OrderedParallelWriter writer(
                sizes, [&](size_t i, uint8_t* room) { return Fill(sizes, i, room); }, chunkSize);
            const bool written = writer.WriteTo(
                [&](const uint8_t* data, size_t length) {
                    received.insert(received.end(), data, data + length);
                    return true;
                },
                threads);
            EXPECT_TRUE(written);
            EXPECT_TRUE(received == expected);
        }
    }
}

TEST(OrderedParallelWriter, StopsAtAFailedSinkOrAPieceOfTheWrongSize)
{
    const auto sizes = PieceSizes();
    std::atomic<int> handed{0};
    OrderedParallelWriter failing(
        sizes, [&](size_t i, uint8_t* room) { return Fill(sizes, i, room); }, 16);
    // The sink accepts calls one and two and refuses the third.
    EXPECT_FALSE(failing.WriteTo([&](const uint8_t*, size_t) { return ++handed < 3; }, 2));
    EXPECT_EQ(handed, 3) << "nothing more goes to the sink after it failed";

    size_t total = 0;
    // Piece 150 is 1 byte long (150 % 7 is 3 and 150 % 5 is 0) and reports 0, while its neighbours
    // report their true sizes.
    OrderedParallelWriter wrong(
        sizes, [&](size_t i, uint8_t* room) { return i == 150 ? sizes[i] - 1 : Fill(sizes, i, room); }, 16);
    EXPECT_FALSE(wrong.WriteTo(
        [&](const uint8_t*, size_t length) {
            total += length;
            return true;
        },
        2));
    size_t before = 0;
    for (size_t i = 0; i < 150; ++i) before += sizes[i];
    // This is an upper bound, not an equality: pieces before 150 that share its chunk are held
    // back with it.
    EXPECT_LE(total, before) << "the chunk with the short piece and those after it never reach the sink";
}
