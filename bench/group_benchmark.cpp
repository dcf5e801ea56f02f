// group_benchmark: times the haplotype grouping alone, on records read into
// memory beforehand, and prints a fingerprint of the grouping so that two
// builds can be checked to group a file identically.
//
//   group_benchmark [--repeat N] [--records N] [--stop-over N] FASTA
//
// --records reads only the first N records (the huge shape does not fit twice
// in memory); --stop-over ends a round once the list holds more than N
// haplotypes, as the conversion does at 65535.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "convert/byte_source.h"
#include "convert/haplotype.h"
#include "convert/sequence_reader.h"

namespace {

class QuietMessages : public Rozideve::MessageService {
public:
    void ShowMessage(Rozideve::MessageOwner, const std::string& text, const std::string&,
                     Rozideve::MessageIcon) override
    {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    void SetStatusText(const std::string&) override {}
};

struct Record {
    std::string name;
    std::string sequence;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// FNV-1a over every haplotype's sequence and names, in list order.
uint64_t Fingerprint(const Rozideve::HaplotypeList& list)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
        hash = (hash ^ 0xFF) * 0x100000001B3ull;
    };
    for (const Rozideve::Haplotype& haplotype : list) {
        mix(haplotype.sequence);
        for (const std::string& name : haplotype.individuals) mix(name);
    }
    return hash;
}

int Usage()
{
    std::fputs("Usage: group_benchmark [--repeat N] [--records N] [--stop-over N] FASTA\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    size_t repeat = 3;
    size_t maxRecords = SIZE_MAX;
    size_t stopOver = SIZE_MAX;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if ((a == "--repeat" || a == "--records" || a == "--stop-over") && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long long value = std::strtoull(argv[++i], &end, 10);
            if (*end != '\0') return Usage();
            (a == "--repeat" ? repeat : a == "--records" ? maxRecords : stopOver) = value;
        } else if (!a.empty() && a[0] != '-' && path.empty()) {
            path = a;
        } else {
            return Usage();
        }
    }
    if (path.empty()) return Usage();

    Rozideve::ByteSource input;
    if (!input.Open(path)) {
        std::fprintf(stderr, "group_benchmark: cannot open %s\n", path.c_str());
        return 1;
    }
    QuietMessages messages;
    std::vector<Record> records;
    const auto readStart = std::chrono::steady_clock::now();
    Rozideve::StartReading(input);
    Record record;
    while (records.size() < maxRecords && !input.Ended() && !input.Failed()) {
        if (!Rozideve::ReadRecord(input, false, record.name, record.sequence, messages)) break;
        records.push_back(record);
    }
    std::printf("read %zu records in %.3f s\n", records.size(), Seconds(readStart));

    std::vector<double> times;
    for (size_t round = 0; round < repeat; ++round) {
        const auto start = std::chrono::steady_clock::now();
        Rozideve::HaplotypeList list;
        size_t added = 0;
        for (const Record& r : records) {
            list.Add(r.sequence, r.name);
            ++added;
            if (list.Count() > stopOver) break;
        }
        const double seconds = Seconds(start);
        times.push_back(seconds);
        std::printf("round %zu: %.3f s, %zu records, %zu haplotypes, fingerprint %016llx\n", round + 1,
                    seconds, added, list.Count(), static_cast<unsigned long long>(Fingerprint(list)));
        std::fflush(stdout);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty())
        std::printf("median %.3f s, fastest %.3f s\n", times[times.size() / 2], times.front());
    return 0;
}
