// generate_fasta: writes aligned FASTA files shaped like population samples,
// byte for byte the same on every run and every machine.
//
//   generate_fasta [--seed N] [--count N] [--gap C] SHAPE OUTPUT
//   generate_fasta --list
//
// OUTPUT - writes to standard output.
//
// --gap writes the gaps as byte C instead of `-`: vsearch refuses `-`, and a
// letter that occurs nowhere else (D) keeps exactly the same groups of
// identical sequences in a file of exactly the same size.
//
// The model: a random reference; a random tree of lineages, each a few
// mutations (and now and then a short deletion) away from its parent; samples
// drawn from the lineages with a strong skew towards the oldest ones, so many
// samples are identical; on top of that a few private mutations, a few IUPAC
// ambiguity codes, runs of N at both ends and inside (dropped amplicons).
//
// Only integer arithmetic and IEEE multiplications decide a byte, and the
// random generator is our own, so no library version changes the output.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Probabilities are in parts per million.
constexpr uint32_t kMillion = 1000000;

struct Shape {
    const char* name;
    const char* description;
    uint32_t count;
    uint32_t length;
    uint32_t wrap;
    uint32_t lineages;
    uint32_t lineageMutationsMin, lineageMutationsMax;
    uint32_t lineageDeletionChance, deletionMin, deletionMax;
    // Chance of 1, 2 and 3 private mutations; none otherwise.
    uint32_t privateMutationChance[3];
    uint32_t ambiguityChance, ambiguityMax;
    uint32_t leadingNChance, leadingNMax;
    uint32_t trailingNChance, trailingNMax;
    // Chance of 1, 2 and 3 inner runs of N (none otherwise), and their lengths.
    uint32_t innerRunChance[3];
    uint32_t innerRunMin, innerRunMax;
};

// Tuned by converting each shape: mito gives about 670 haplotypes and 690
// variable positions, viral about 4,400 haplotypes, 6,900 variable positions
// and 28 sheets, viral-many about 5,100 haplotypes, 7,700 variable positions
// and 31 sheets (a 560 MB .xls, as real viral samples with many variable sites
// give), wide-many about 9,900 variable positions and 40 sheets, manyhaps more
// than 65,535 haplotypes, and huge fewer than 65,536 haplotypes (so that the
// size of its table is what refuses it). A shape's stream of random numbers
// depends on its name alone, so adding a shape leaves the others' files as
// they were.
// One shape a row, in the order of Shape's fields.
// clang-format off
constexpr Shape kShapes[] = {
    {"mito", "2,000 x 1,500: a mitochondrial sample", 2000, 1500, 60, 120, 1, 3, 20000, 1, 6,
     {220000, 40000, 0}, 30000, 2, 500000, 15, 500000, 25, {60000, 10000, 0}, 5, 40},
    {"locus", "50 x 600: one small mitochondrial locus (a batch of --loci)", 50, 600, 60, 12, 1, 3, 20000, 1, 6,
     {220000, 40000, 0}, 30000, 2, 500000, 15, 500000, 25, {60000, 10000, 0}, 5, 40},
    {"viral", "10,000 x 29,903: a viral sample (thousands of haplotypes and variable sites, tens of sheets)",
     10000, 29903, 60, 1200, 1, 4, 30000, 3, 9, {230000, 50000, 10000}, 50000, 3, 700000, 60, 700000, 120,
     {300000, 150000, 50000}, 100, 400},
    {"wide", "500 x 100,000: a wide alignment", 500, 100000, 70, 60, 5, 40, 50000, 3, 30,
     {300000, 200000, 100000}, 80000, 4, 700000, 200, 700000, 300, {300000, 150000, 100000}, 200, 1500},
    {"manyhaps", "70,000 x 200: more than 65,535 haplotypes", 70000, 200, 70, 3000, 1, 2, 0, 0, 0,
     {200000, 400000, 380000}, 20000, 1, 100000, 3, 100000, 3, {0, 0, 0}, 0, 0},
    {"viral-many", "10,000 x 29,903: a viral sample with many variable sites (thousands of haplotypes, ~30 sheets)",
     10000, 29903, 60, 1250, 1, 4, 30000, 3, 9, {290000, 55000, 8000}, 60000, 3, 700000, 60, 700000, 120,
     {300000, 150000, 50000}, 100, 400},
    {"wide-many", "500 x 100,000: a wide alignment with many variable sites (~40 sheets)", 500, 100000, 70, 120,
     61, 121, 50000, 3, 30, {300000, 200000, 100000}, 80000, 4, 700000, 200, 700000, 300,
     {300000, 150000, 100000}, 200, 1500},
    {"huge", "100,000 x 29,903: a table far larger than an .xls file can hold", 100000, 29903, 60, 4000, 1, 4,
     30000, 3, 9, {230000, 50000, 10000}, 50000, 3, 700000, 60, 700000, 120, {300000, 150000, 50000}, 100,
     400},
    // Beyond what a table is for: tens and hundreds of thousands of
    // haplotypes, for the stages' costs and the further files alone
    // (--no-table). The million is written through a compressor, never
    // whole to disk (see run_benchmarks.sh).
    {"viral-100k", "100,000 x 29,903: a large viral sample (tens of thousands of haplotypes)", 100000, 29903,
     60, 4000, 1, 4, 30000, 3, 9, {230000, 50000, 10000}, 50000, 3, 700000, 60, 700000, 120,
     {300000, 150000, 50000}, 100, 400},
    {"viral-1m", "1,000,000 x 29,903: a million viral genomes (hundreds of thousands of haplotypes)", 1000000,
     29903, 60, 20000, 1, 4, 30000, 3, 9, {230000, 50000, 10000}, 50000, 3, 700000, 60, 700000, 120,
     {300000, 150000, 50000}, 100, 400},
    // For the haplotype network, whose sites are the positions where every
    // haplotype holds a base: mito and viral without N or other codes, as
    // consensus sequences are.
    {"mito-net", "2,000 x 1,500: a mitochondrial sample without N or other codes (for --network)", 2000, 1500,
     60, 120, 1, 3, 20000, 1, 6, {220000, 40000, 0}, 0, 0, 0, 0, 0, 0, {0, 0, 0}, 0, 0},
    {"viral-net", "10,000 x 29,903: a viral sample without N or other codes (for --network)", 10000, 29903, 60,
     1200, 1, 4, 30000, 3, 9, {230000, 50000, 10000}, 0, 0, 0, 0, 0, 0, {0, 0, 0}, 0, 0},
};
// clang-format on

constexpr const char* kCountries[] = {"Austria", "Brazil", "Chile",  "Denmark", "Egypt",  "France",
                                      "Ghana",   "India",  "Japan",  "Kenya",   "Mexico", "Norway",
                                      "Peru",    "Spain",  "Uganda", "Vietnam"};

// xoshiro256** seeded through splitmix64.
class Random {
public:
    explicit Random(uint64_t seed)
    {
        for (uint64_t& word : state) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    uint64_t Next()
    {
        const uint64_t result = Rotate(state[1] * 5, 7) * 9;
        const uint64_t t = state[1] << 17;
        state[2] ^= state[0];
        state[3] ^= state[1];
        state[1] ^= state[2];
        state[0] ^= state[3];
        state[2] ^= t;
        state[3] = Rotate(state[3], 45);
        return result;
    }

    // Uniform in [0, bound); bound > 0. The bias of the reduction is far
    // below anything the benchmark could notice.
    uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(((Next() >> 32) * bound) >> 32); }
    uint32_t Between(uint32_t low, uint32_t high) { return low + Below(high - low + 1); }
    bool Chance(uint32_t perMillion) { return Below(kMillion) < perMillion; }
    // Uniform in [0, 1), exactly representable.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

private:
    static uint64_t Rotate(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t state[4];
};

constexpr char kBases[] = "ACGT";
constexpr char kAmbiguityCodes[] = "RYKMSW";

void Mutate(Random& random, std::string& sequence)
{
    const uint32_t at = random.Below(static_cast<uint32_t>(sequence.size()));
    const char old = sequence[at];
    char base;
    do {
        base = kBases[random.Below(4)];
    } while (base == old);
    sequence[at] = base;
}

void FillRun(std::string& sequence, uint32_t start, uint32_t length, char c)
{
    if (start >= sequence.size()) return;
    const size_t end = std::min<size_t>(sequence.size(), size_t{start} + length);
    std::memset(sequence.data() + start, c, end - start);
}

// 1, 2 or 3 with the given chances, else 0.
uint32_t Pick(Random& random, const uint32_t (&chances)[3])
{
    uint32_t roll = random.Below(kMillion);
    for (uint32_t k = 0; k < 3; ++k) {
        if (roll < chances[k]) return k + 1;
        roll -= chances[k];
    }
    return 0;
}

std::vector<std::string> MakeLineages(Random& random, const Shape& shape, char gap)
{
    std::vector<std::string> lineages;
    lineages.reserve(shape.lineages);
    std::string reference(shape.length, 'A');
    for (char& c : reference) c = kBases[random.Below(4)];
    lineages.push_back(std::move(reference));
    for (uint32_t i = 1; i < shape.lineages; ++i) {
        std::string child = lineages[random.Below(i)];
        const uint32_t mutations = random.Between(shape.lineageMutationsMin, shape.lineageMutationsMax);
        for (uint32_t m = 0; m < mutations; ++m) Mutate(random, child);
        if (random.Chance(shape.lineageDeletionChance))
            FillRun(child, random.Below(shape.length), random.Between(shape.deletionMin, shape.deletionMax),
                    gap);
        lineages.push_back(std::move(child));
    }
    return lineages;
}

class Output {
public:
    explicit Output(std::FILE* file) : file(file) { buffer.reserve(kSize); }
    ~Output() { Flush(); }
    void Put(std::string_view bytes)
    {
        if (buffer.size() + bytes.size() > kSize) Flush();
        buffer.insert(buffer.end(), bytes.begin(), bytes.end());
    }
    void Flush()
    {
        if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size())
            failed = true;
        buffer.clear();
    }
    bool failed = false;

private:
    static constexpr size_t kSize = 1 << 20;
    std::FILE* file;
    std::vector<char> buffer;
};

void WriteSample(Random& random, const Shape& shape, const std::vector<std::string>& lineages, uint32_t index,
                 std::string& sequence, Output& out)
{
    // Cubing a uniform number puts most samples on the first lineages.
    const double u = random.Unit();
    const auto lineage = static_cast<uint32_t>(u * u * u * shape.lineages);
    sequence = lineages[lineage];

    const uint32_t mutations = Pick(random, shape.privateMutationChance);
    for (uint32_t m = 0; m < mutations; ++m) Mutate(random, sequence);
    if (random.Chance(shape.ambiguityChance)) {
        const uint32_t codes = random.Between(1, shape.ambiguityMax);
        for (uint32_t k = 0; k < codes; ++k)
            sequence[random.Below(shape.length)] = kAmbiguityCodes[random.Below(6)];
    }
    if (random.Chance(shape.leadingNChance)) FillRun(sequence, 0, random.Between(1, shape.leadingNMax), 'N');
    if (random.Chance(shape.trailingNChance)) {
        const uint32_t run = random.Between(1, shape.trailingNMax);
        FillRun(sequence, shape.length - std::min(run, shape.length), run, 'N');
    }
    const uint32_t innerRuns = Pick(random, shape.innerRunChance);
    for (uint32_t r = 0; r < innerRuns; ++r)
        FillRun(sequence, random.Below(shape.length), random.Between(shape.innerRunMin, shape.innerRunMax),
                'N');

    char header[96];
    const int year = 2020 + static_cast<int>(random.Below(5));
    const int month = 1 + static_cast<int>(random.Below(12));
    const int day = 1 + static_cast<int>(random.Below(28));
    const int length = std::snprintf(header, sizeof header, ">sample_%06u|%s|%04d-%02d-%02d\n", index,
                                     kCountries[random.Below(std::size(kCountries))], year, month, day);
    out.Put(std::string_view(header, static_cast<size_t>(length)));
    for (size_t at = 0; at < sequence.size(); at += shape.wrap) {
        out.Put(std::string_view(sequence).substr(at, shape.wrap));
        out.Put("\n");
    }
}

const Shape* FindShape(std::string_view name)
{
    for (const Shape& shape : kShapes)
        if (name == shape.name) return &shape;
    return nullptr;
}

int Usage()
{
    std::fputs(
        "Usage: generate_fasta [--seed N] [--count N] [--gap C] SHAPE OUTPUT\n"
        "       generate_fasta --list\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    uint64_t seed = 20240105;
    long count = -1;
    char gap = '-';
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list") {
            for (const Shape& shape : kShapes) std::printf("%-10s %s\n", shape.name, shape.description);
            return 0;
        }
        if (a == "--gap" && i + 1 < argc && std::strlen(argv[i + 1]) == 1) {
            gap = argv[++i][0];
        } else if ((a == "--seed" || a == "--count") && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long long value = std::strtoull(argv[++i], &end, 10);
            if (*end != '\0') return Usage();
            if (a == "--seed") {
                seed = value;
            } else {
                count = static_cast<long>(value);
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage();
        } else {
            arguments.push_back(a);
        }
    }
    if (arguments.size() != 2) return Usage();
    const Shape* found = FindShape(arguments[0]);
    if (!found) {
        std::fprintf(stderr, "generate_fasta: unknown shape %s (see --list)\n", arguments[0].c_str());
        return 2;
    }
    Shape shape = *found;
    if (count >= 0) shape.count = static_cast<uint32_t>(count);

    // A shape's data do not depend on the other shapes, nor on --count.
    uint64_t shapeSeed = seed;
    for (const char* c = shape.name; *c; ++c) shapeSeed = shapeSeed * 131 + static_cast<unsigned char>(*c);
    Random random(shapeSeed);
    const std::vector<std::string> lineages = MakeLineages(random, shape, gap);

    // "-" writes to standard output, for a compressor to read.
    const std::string& path = arguments[1];
    std::FILE* file = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return 1;
    }
    bool failed = false;
    {
        Output out(file);
        std::string sequence;
        for (uint32_t i = 0; i < shape.count; ++i) WriteSample(random, shape, lineages, i + 1, sequence, out);
        out.Flush();
        failed = out.failed;
    }
    if (std::fclose(file) != 0 || failed) {
        std::fprintf(stderr, "generate_fasta: could not write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
