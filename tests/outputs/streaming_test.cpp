#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "outputs/arlequin_file.h"
#include "outputs/nexus_file.h"
#include "tests/outputs/output_fixture.h"

using namespace Rozideve;
using namespace rozideve_test;

namespace {

// Keeps only the size of the pieces, as a file would not keep them either.
class PieceSizes : public TextOutput {
public:
    void Write(std::string_view piece) override
    {
        total += piece.size();
        largest = std::max(largest, piece.size());
    }
    size_t total = 0;
    size_t largest = 0;
};

// The writers hand the file over in pieces of at most about a row, never as
// one string of the whole file beside the table's own sequences.
TEST(OutputStreaming, NoPieceIsLongerThanAboutOneRow)
{
    constexpr size_t kRows = 60;
    constexpr size_t kLength = 3000;
    TableDescription described{"Haplotype", "many.fasta", {"one", "two"}, true, {}};
    std::mt19937 random(14);
    for (size_t i = 0; i < kRows; ++i) {
        std::string sequence(kLength, 'A');
        for (char& base : sequence) base = "ACGT"[random() % 4];
        described.haplotypes.push_back({sequence, {1, static_cast<uint32_t>(i % 2), 2}});
    }
    const BuiltTable built(described);
    ASSERT_EQ(built.Table().order.Count(), kRows);
    const std::vector<std::pair<const char*, std::function<void(const OutputTable&, TextOutput&)>>> writers =
        {
            {"NEXUS", WriteNexus},
            {"Arlequin", WriteArlequin},
        };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        PieceSizes out;
        write(built.Table(), out);
        EXPECT_GT(out.total, kRows * kLength);
        EXPECT_LE(out.largest, kLength + 64);
    }
}

}  // namespace
