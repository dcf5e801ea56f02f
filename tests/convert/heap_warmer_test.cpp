// The helper that faults in heap memory ahead of a large table.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "convert/heap_warmer.h"

using Rozideve::HeapWarmer;

TEST(HeapWarmer, MemoryTakenWhileItWarmsHoldsWhatWasWritten)
{
    for (size_t bytes : {size_t{0}, size_t{1} << 20, size_t{96} << 20}) {
        SCOPED_TRACE(bytes);
        std::vector<std::unique_ptr<char[]>> blocks;
        {
            HeapWarmer warmer(bytes);
            // Rows as a grid takes them, written as soon as they are had.
            for (int i = 0; i < 4000; ++i) {
                blocks.emplace_back(new char[6144]);
                std::memset(blocks.back().get(), i & 0x7F, 6144);
            }
        }
        for (int i = 0; i < 4000; ++i) {
            const char* block = blocks[i].get();
            ASSERT_EQ(block[0], i & 0x7F);
            ASSERT_EQ(block[6143], i & 0x7F);
            ASSERT_EQ(std::memcmp(block, block + 1, 6143), 0);
        }
    }
}
