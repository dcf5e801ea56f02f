// Runs a fuzz target over saved inputs, without libFuzzer: every file of the
// folders (or the files) named on the command line, in name order.
//
//   <target>_replay [--shard I/N] PATH...
//
// With --shard, only the inputs whose index in that order is I modulo N, so
// that N runs with I = 0 .. N-1 replay every input exactly once between them
// and ctest can run them side by side. More shards than inputs is a mistake
// of the caller, not a pass: every shard of such a count fails.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

struct Shard {
    size_t index = 0;
    size_t count = 1;
};

bool ParseCount(std::string_view text, size_t& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

// "I/N" with 0 <= I < N.
bool ParseShard(std::string_view text, Shard& shard)
{
    const size_t slash = text.find('/');
    return slash != std::string_view::npos && ParseCount(text.substr(0, slash), shard.index) &&
           ParseCount(text.substr(slash + 1), shard.count) && shard.count > 0 && shard.index < shard.count;
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    Shard shard;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shard") == 0) {
            if (i + 1 == argc || !ParseShard(argv[i + 1], shard)) {
                std::fprintf(stderr, "--shard takes I/N with 0 <= I < N\n");
                return 2;
            }
            ++i;
            continue;
        }
        const fs::path given = argv[i];
        if (fs::is_directory(given)) {
            for (const auto& entry : fs::directory_iterator(given))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else if (fs::is_regular_file(given)) {
            inputs.push_back(given);
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 2;
    }
    if (shard.count > inputs.size()) {
        std::fprintf(stderr, "%zu shards of %zu inputs: some shards would replay nothing\n", shard.count,
                     inputs.size());
        return 2;
    }
    size_t replayed = 0;
    for (size_t at = shard.index; at < inputs.size(); at += shard.count) {
        const fs::path& path = inputs[at];
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
            return 2;
        }
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                         std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "%s (%zu bytes)\n", path.filename().c_str(), bytes.size());
        // A buffer of exactly the input's size, so reading past its end is
        // caught; libFuzzer never passes a null pointer, even for no bytes.
        const std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<size_t>(bytes.size(), 1)]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        LLVMFuzzerTestOneInput(exact.get(), bytes.size());
        ++replayed;
    }
    std::printf("replayed %zu of %zu inputs (shard %zu/%zu)\n", replayed, inputs.size(), shard.index,
                shard.count);
    return 0;
}
