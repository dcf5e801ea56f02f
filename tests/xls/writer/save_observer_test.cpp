// A save's observer: it hears of every row block of both passes, a stop it
// asks for fails the save before the stream is whole, and watching changes
// no byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/xls/writer/writer_test_helpers.h"
#include "xls/model/excel_book.h"
#include "xls/writer/row_blocks.h"

using namespace Rozideve;
using namespace rozideve_test;

namespace {

// Three sheets of 150, 40 and 1 rows: 5 + 2 + 1 row blocks, some of them short.
void FillBook(ExcelBook& book)
{
    book.CreateNew();
    book.AddSheet();
    book.AddSheet();
    const int rows[] = {150, 40, 1};
    for (int s = 0; s < 3; ++s)
        for (int r = 0; r < rows[s]; ++r)
            for (int c = 0; c < 20; ++c) {
                ExcelCell* cell = book.SheetAt(s)->CellAt(r, c);
                // Columns 0, 3 and so on up to 18 hold texts, seven in each row. Their lengths run
                // from 1 to 7, so the whole book has only seven different strings, shared between
                // blocks and sheets.
                if (c % 3 == 0)
                    cell->AssignText(std::string(1 + r % 7, 't'));
                else
                    cell->AssignInteger(r * c);
            }
}

constexpr uint64_t kRows = 150 + 40 + 1;
constexpr size_t kBlocks = 5 + 2 + 1;

// One call of the observer. Both numbers count rows, not blocks or bytes, and run on across the
// two passes, so `total` is twice the book's rows: 382 here.
struct Heard {
    uint64_t done;
    uint64_t total;
};

struct Written {
    bool ok = false;
    std::vector<uint8_t> stream;
    std::vector<Heard> heard;
};

// Saves the book into memory; the observer stops the save at its call
// `stopAt` (counted from 1; 0 never).
Written Save(const ExcelBook& book, unsigned threads, size_t stopAt)
{
    Written result;
    SaveObserver observer{[&](uint64_t done, uint64_t total) {
        // The call is recorded before it is answered, so the one that asks for the stop is counted
        // too. Nothing guards the vector: the calls must come one at a time, even with several
        // threads.
        result.heard.push_back({done, total});
        // The size is at least 1 by now, so a `stopAt` of 0 never matches and the save runs to its
        // end.
        return result.heard.size() != stopAt;
    }};
    const ModelBookContent content(book);
    result.ok = WriteWorkbookStream(
        content.Content(),
        [&](const uint8_t* data, size_t length) {
            result.stream.insert(result.stream.end(), data, data + length);
            // This sink never refuses, so in the stopped saves the failure comes from the
            // observer's answer.
            return true;
        },
        SaveThreads{threads, 0}, observer);
    return result;
}

}  // namespace

TEST(SaveObserver, HearsEveryRowBlockOfBothPassesAndChangesNoByte)
{
    ExcelBook book;
    FillBook(book);
    const std::vector<uint8_t> unobserved = SaveStream(book);
    ASSERT_FALSE(unobserved.empty());
    for (const unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        const Written saved = Save(book, threads, 0);
        ASSERT_TRUE(saved.ok);
        EXPECT_TRUE(saved.stream == unobserved);
        // One call for each of the 8 blocks in each pass, 16 in all, whatever the number of
        // threads.
        ASSERT_EQ(saved.heard.size(), 2 * kBlocks);
        uint64_t before = 0;
        for (const Heard& heard : saved.heard) {
            EXPECT_EQ(heard.total, 2 * kRows);
            // Progress must grow with each call, even if threads finish blocks out of order, and
            // by no more than one block's rows. A short block adds less: the last sheet's only
            // block adds 1.
            EXPECT_GT(heard.done, before);
            EXPECT_LE(heard.done - before, uint64_t{kRowsPerBlock});
            before = heard.done;
        }
        // The last call reports the full total, so an observer can tell that the work is done.
        EXPECT_EQ(before, 2 * kRows);
    }
}

TEST(SaveObserver, AStopFailsTheSaveBeforeTheStreamIsWhole)
{
    ExcelBook book;
    FillBook(book);
    const std::vector<uint8_t> whole = SaveStream(book);
    // The first and last call of each pass. With 8 blocks, calls 1 to 8 come from the sizing pass
    // and 9 to 16 from the writing pass, so the stops fall at 1, 8, 9 and 16.
    const struct {
        const char* what;
        size_t stopAt;
    } cases[] = {
        {"first block sized", 1},
        {"last block sized", kBlocks},
        {"first block written", kBlocks + 1},
        {"last block written", 2 * kBlocks},
    };
    for (const auto& c : cases) {
        for (const unsigned threads : {1u, 2u}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << threads << " threads");
            const Written saved = Save(book, threads, c.stopAt);
            EXPECT_FALSE(saved.ok);
            EXPECT_EQ(saved.heard.size(), c.stopAt) << "heard again after it asked to stop";
            // Holds even for a stop at the very last block: its answer still counts, and the
            // stream ends short.
            EXPECT_LT(saved.stream.size(), whole.size());
            // What reached the sink before the stop is an unchanged beginning of the full stream.
            // It may be empty.
            EXPECT_TRUE(std::equal(saved.stream.begin(), saved.stream.end(), whole.begin()));
        }
    }
}
