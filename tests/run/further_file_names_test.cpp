// The names the dialog gives further files after the table's, and the one
// list of choices both front ends read their words from.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "run/conversion_options.h"
#include "run/further_files.h"
#include "run/option_choices.h"

namespace Rozideve {
namespace {

using Kind = FurtherFile::Kind;

struct BesideCase {
    const char* table;
    Kind kind;
    NetworkFormat format;
    const char* expected;
};

TEST(FurtherFileNames, FollowTheTablesStem)
{
    const BesideCase cases[] = {
        {"/data/cytb.xls", Kind::Map, NetworkFormat::Svg, "/data/cytb.map.tsv"},
        {"/data/cytb.xlsx", Kind::Fasta, NetworkFormat::Svg, "/data/cytb.haplotypes.fasta"},
        {"/data/cytb.TSV", Kind::Nexus, NetworkFormat::Svg, "/data/cytb.nex"},
        {"/data/cytb.xls", Kind::Network, NetworkFormat::Svg, "/data/cytb.network.svg"},
        {"/data/cytb.xls", Kind::Network, NetworkFormat::GraphMl, "/data/cytb.network.graphml"},
        // An extension not a table's stays: the table is written there as .xls.
        {"/data/cytb.v2", Kind::Statistics, NetworkFormat::Svg, "/data/cytb.v2.stats.tsv"},
        {"cytb", Kind::Arlequin, NetworkFormat::Svg, "cytb.arp"},
        // A name that is only the extension keeps it.
        {".xls", Kind::Counts, NetworkFormat::Svg, ".xls.counts.tsv"},
        {"", Kind::Amova, NetworkFormat::Svg, ".amova.tsv"},
    };
    for (const BesideCase& c : cases)
        EXPECT_EQ(PathBesideTable(c.table, c.kind, c.format), c.expected) << c.table;
}

TEST(FurtherFileNames, EveryFileHasItsOwnOptionSuffixAndPath)
{
    std::set<std::string> options, suffixes;
    OutputRequest request;
    for (const FurtherFileInfo& info : FurtherFileInfos()) {
        EXPECT_TRUE(options.insert(info.option).second) << info.option;
        EXPECT_TRUE(suffixes.insert(info.suffix).second) << info.suffix;
        EXPECT_NE(std::string(info.what).find(std::string("(") + info.option + ")"), std::string::npos);
        EXPECT_EQ(&InfoOf(info.kind), &info);
        request.*info.path = info.suffix;
    }
    // Every file asked for is listed once, under the path its member holds.
    const std::vector<FurtherFile> files = FurtherFiles(request);
    ASSERT_EQ(files.size(), FurtherFileInfos().size());
    for (const FurtherFile& file : files) EXPECT_EQ(file.path, InfoOf(file.kind).suffix);
}

TEST(OptionChoices, TheDefaultComesFirstAndEveryWordNamesItsValue)
{
    const ConversionOptions defaults;
    EXPECT_EQ(kAmbiguityChoices.front(), defaults.rules.ambiguity);
    EXPECT_EQ(kGapChoices.front(), defaults.rules.gaps);
    EXPECT_EQ(kDotChoices.front(), defaults.dots);
    EXPECT_EQ(kOrderChoices.front(), defaults.rules.order);
    EXPECT_EQ(kSiteChoices.front(), defaults.outputs.sites);
    EXPECT_EQ(kNetworkMethodChoices.front(), defaults.outputs.networkMethod);
    for (const GapRule rule : kGapChoices) EXPECT_EQ(ChoiceOfWord(kGapChoices, ChoiceWord(rule)), rule);
    for (const DotRule rule : kDotChoices) EXPECT_EQ(ChoiceOfWord(kDotChoices, ChoiceWord(rule)), rule);
    EXPECT_EQ(ChoiceOfWord(kGapChoices, "gap"), std::nullopt);
    EXPECT_EQ(ListedWords(kGapChoices), "state, missing or end-missing");
    EXPECT_EQ(JoinedWords(kNetworkMethodChoices, "|"), "mjn|msn");
}

}  // namespace
}  // namespace Rozideve
