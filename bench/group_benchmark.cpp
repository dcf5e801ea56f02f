// group_benchmark: times the run's reading and grouping stage (ReadAndGroup)
// on a file held in memory beforehand, so that the disk is out of the
// figure, and prints a fingerprint of the grouping so that two builds can be
// checked to group a file identically.
//
//   group_benchmark [--repeat N] [--records N] [--stop-over N] FASTA
//
// --records keeps only the first N records (the huge shape does not fit twice
// in memory); --stop-over refuses the input once the list holds more than N
// haplotypes, as the conversion does at 65535 for an .xls.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "haplotypes/haplotype.h"
#include "input/byte_source.h"
#include "run/read_and_group.h"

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

    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "group_benchmark: cannot open %s\n", path.c_str());
        return 1;
    }
    const auto readStart = std::chrono::steady_clock::now();
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The first N records: the bytes before the (N+1)-th line that starts a record.
    size_t records = 0;
    for (size_t at = 0; at < bytes.size(); at = bytes.find('\n', at) + 1) {
        if (bytes[at] == '>' && records++ == maxRecords) {
            bytes.resize(at);
            break;
        }
        if (bytes.find('\n', at) == std::string::npos) break;
    }
    std::printf("read %zu bytes in %.3f s\n", bytes.size(), Seconds(readStart));

    QuietMessages messages;
    Rozideve::ReadSettings settings;
    settings.maxHaplotypes = stopOver;
    settings.tooManyHaplotypes = "more than " + std::to_string(stopOver) + " haplotypes";
    std::vector<double> times;
    for (size_t round = 0; round < repeat; ++round) {
        Rozideve::ByteSource input;
        input.OpenMemory(bytes);
        const auto start = std::chrono::steady_clock::now();
        const Rozideve::ReadOutcome read = Rozideve::ReadAndGroup(input, settings, messages);
        const double seconds = Seconds(start);
        times.push_back(seconds);
        if (read.grouping) {
            const Rozideve::Grouping& grouping = *read.grouping;
            std::printf("round %zu: %.3f s, %zu records, %zu haplotypes, fingerprint %016llx\n", round + 1,
                        seconds, grouping.recordsRead, grouping.list.Count(),
                        static_cast<unsigned long long>(Fingerprint(grouping.list)));
        } else {
            std::printf("round %zu: %.3f s, refused: %s\n", round + 1, seconds, read.refusal.c_str());
        }
        std::fflush(stdout);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty())
        std::printf("median %.3f s, fastest %.3f s\n", times[times.size() / 2], times.front());
    return 0;
}
