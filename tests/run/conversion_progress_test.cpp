// What a run says of its progress, and how it ends when the user asks it to
// stop: at once, with no message, nothing written, no temporary file left and
// an earlier file at the output path as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "input/byte_source.h"
#include "run/conversion_run.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_support.h"

using namespace Rozideve;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::RecordingMessages;
using rozideve_test::ShownMessage;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace {

struct Progress {
    std::string stage;  // the status text before it
    double fraction;
};

// Records the progress of each stage too, and asks to stop once `stopWhen`
// says so.
class WatchingMessages : public RecordingMessages {
public:
    void SetProgress(double fraction) override
    {
        progress.push_back({statusTexts.empty() ? std::string() : statusTexts.back(), fraction});
    }
    bool StopRequested() override
    {
        ++stopQuestions;
        return stopWhen && stopWhen(*this);
    }

    std::vector<double> Of(const std::string& stage) const
    {
        std::vector<double> fractions;
        for (const Progress& p : progress)
            if (p.stage == stage) fractions.push_back(p.fraction);
        return fractions;
    }

    std::vector<Progress> progress;
    int stopQuestions = 0;
    std::function<bool(const WatchingMessages&)> stopWhen;
};

// About 1.2 MB: 2000 records of 600 bases in 20 haplotypes, so several
// hundredths of the input per 256 KB and several row blocks to save.
std::string LargeAlignment()
{
    std::string fasta;
    for (int i = 0; i < 2000; ++i) {
        std::string sequence(600, 'A');
        for (int bit = 0; bit < 5; ++bit)
            if ((i % 20) >> bit & 1) sequence[100 * bit + 7] = 'G';
        fasta += ">individual";
        fasta += std::to_string(i);
        fasta += '\n' + sequence + '\n';
    }
    return fasta;
}

void ExpectRisingTo(const std::vector<double>& fractions, double last, const char* stage)
{
    SCOPED_TRACE(stage);
    ASSERT_FALSE(fractions.empty());
    EXPECT_EQ(fractions.front(), 0.0);
    for (size_t i = 1; i < fractions.size(); ++i) EXPECT_GT(fractions[i], fractions[i - 1]);
    EXPECT_GE(fractions.back(), last);
    EXPECT_LE(fractions.back(), 1.0);
    // Said when the whole percentage moves on, not for every record or row.
    EXPECT_LE(fractions.size(), 102u);
}

}  // namespace

TEST(ConversionProgress, ReadingAndWritingTellTheirShareAndNothingElseDoes)
{
    TempDir dir;
    const std::string fasta = LargeAlignment();
    WriteFileBytes(dir / "input.fasta", fasta);
    ByteSource input;
    ASSERT_TRUE(input.Open((dir / "input.fasta").string()));
    WatchingMessages messages;

    ASSERT_TRUE(RunConversion(input, (dir / "table.xls").string(), "H", false, messages));

    // The last record ends a step short of the input's end at most.
    ExpectRisingTo(messages.Of("Reading..."), 0.98, "reading");
    ExpectRisingTo(messages.Of("Writing..."), 1.0, "writing");
    EXPECT_EQ(messages.Of("Writing...").back(), 1.0);
    EXPECT_TRUE(messages.Of("Processing...").empty());
    EXPECT_GT(messages.stopQuestions, 0);
}

TEST(ConversionProgress, AnInputOfUnknownSizeGivesNoReadingProgress)
{
    TempDir dir;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string fasta = ">a\nACGT\n>b\nACGA\n";
    std::thread writer([&] {
        const ssize_t written = write(ends[1], fasta.data(), fasta.size());
        (void)written;
        close(ends[1]);
    });
    ByteSource input;
    const bool opened = input.Open("/proc/self/fd/" + std::to_string(ends[0]));
    writer.join();
    ASSERT_TRUE(opened);
    ASSERT_EQ(input.TotalBytes(), 0u);
    WatchingMessages messages;

    EXPECT_TRUE(RunConversion(input, (dir / "table.xls").string(), "", false, messages));
    close(ends[0]);

    EXPECT_TRUE(messages.Of("Reading...").empty());
    EXPECT_FALSE(messages.Of("Writing...").empty());
}

TEST(ConversionProgress, AStopEndsTheRunWithNothingWrittenAndTheEarlierFileIntact)
{
    const struct {
        const char* what;
        std::function<bool(const WatchingMessages&)> stopWhen;
        std::vector<std::string> statuses;
    } cases[] = {
        {"while reading", [](const WatchingMessages&) { return true; }, {"Reading...", "Conversion failed"}},
        // While reading, each question comes after progress; the first that
        // does not is the one once the last record is read.
        {"once read",
         [](const WatchingMessages& m) {
             return m.statusTexts.back() == "Reading..." &&
                    static_cast<size_t>(m.stopQuestions) >= m.Of("Reading...").size();
         },
         {"Reading...", "Conversion failed"}},
        {"while finding the variable positions",
         [](const WatchingMessages& m) { return m.statusTexts.back() == "Processing..."; },
         {"Reading...", "Processing...", "Conversion failed"}},
        {"at the first progress of the save",
         [](const WatchingMessages& m) { return !m.Of("Writing...").empty(); },
         {"Reading...", "Processing...", "Writing...", "Conversion failed"}},
        {"halfway through the save",
         [](const WatchingMessages& m) {
             const auto writing = m.Of("Writing...");
             return !writing.empty() && writing.back() >= 0.5;
         },
         {"Reading...", "Processing...", "Writing...", "Conversion failed"}},
    };
    const std::string earlier = "an earlier table, to be kept";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFileBytes(dir / "input.fasta", LargeAlignment());
        WriteFileBytes(dir / "table.xls", earlier);
        ByteSource input;
        ASSERT_TRUE(input.Open((dir / "input.fasta").string()));
        WatchingMessages messages;
        messages.stopWhen = c.stopWhen;

        EXPECT_FALSE(RunConversion(input, (dir / "table.xls").string(), "H", false, messages));

        EXPECT_EQ(messages.statusTexts, c.statuses);
        EXPECT_EQ(messages.messages, std::vector<ShownMessage>{});
        EXPECT_EQ(ReadFileBytes(dir / "table.xls"), std::vector<uint8_t>(earlier.begin(), earlier.end()));
        EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"input.fasta", "table.xls"}));
    }
}
