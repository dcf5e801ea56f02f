// Any bytes as a NEXUS, PHYLIP or Clustal file (the first byte picks which,
// or leaves it to the content), read by AlignmentFile and grouped by the
// run's first stage. A reading is refused with a message, or gives records of
// one length in the codes the FASTA reader keeps; and those records written
// as FASTA must group into the very same haplotypes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/silent_messages.h"
#include "input/alignment_file.h"
#include "input/byte_source.h"
#include "input/input_decoder.h"
#include "input/input_format.h"
#include "run/read_and_group.h"

namespace {

using rozideve_fuzz::SilentMessages;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "alignment_formats: %s\n", what.c_str());
    std::abort();
}

constexpr std::string_view kKeptCodes = "ACGTUMRWSYKVHDBN-";

// Only names the FASTA reader gives back as they are can go the FASTA way.
bool PlainName(const std::string& name)
{
    return !name.empty() && name.find_first_of("\r\n") == std::string::npos && name.back() != ' ';
}

Rozideve::ReadOutcome Group(const std::string& bytes, std::optional<Rozideve::InputFormat> format)
{
    Rozideve::ByteSource input;
    input.OpenMemory(bytes);
    SilentMessages messages;
    Rozideve::ReadSettings settings;
    settings.format = format;
    return Rozideve::ReadAndGroup(input, settings, messages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // Plain text only: compressed input decodes before the format is told,
    // which the conversion target covers.
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (Rozideve::DetectCompression(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) !=
        Rozideve::Compression::None)
        return 0;
    static constexpr Rozideve::InputFormat kFormats[] = {
        Rozideve::InputFormat::Nexus, Rozideve::InputFormat::Phylip, Rozideve::InputFormat::Clustal};
    const Rozideve::InputFormat format = data[0] < 3 ? kFormats[data[0]] : Rozideve::DetectInputFormat(bytes);
    if (format == Rozideve::InputFormat::Fasta) return 0;

    Rozideve::ByteSource input;
    input.OpenMemory(bytes);
    Rozideve::AlignmentFile file;
    if (!file.Read(input, format)) {
        if (file.Problem().empty()) Fail("a refusal without a reason");
        return 0;
    }
    std::string fasta, sequence;
    size_t length = 0;
    bool plain = true;
    for (size_t record = 0; record < file.Count(); ++record) {
        const std::string name = file.Name(record);
        file.Sequence(record, sequence);
        if (record == 0) length = sequence.size();
        if (sequence.size() != length) Fail("records of different lengths");
        if (sequence.find_first_not_of(kKeptCodes) != std::string::npos)
            Fail("a code the FASTA reader would not keep: " + sequence);
        plain = plain && PlainName(name);
        fasta += '>';
        fasta += name;
        fasta += '\n';
        fasta += sequence;
        fasta += '\n';
    }

    const Rozideve::ReadOutcome read = Group(bytes, format);
    if (!read.grouping) {
        if (read.refusal.empty()) Fail("grouping refused without a reason");
        return 0;
    }
    if (!plain) return 0;
    const Rozideve::ReadOutcome same = Group(fasta, Rozideve::InputFormat::Fasta);
    if (!same.grouping) Fail("the records as FASTA were refused: " + same.refusal);
    const Rozideve::HaplotypeList& a = read.grouping->list;
    const Rozideve::HaplotypeList& b = same.grouping->list;
    if (a.Count() != b.Count() || read.grouping->sequences != same.grouping->sequences)
        Fail("the records as FASTA grouped otherwise");
    for (size_t i = 0; i < a.Count(); ++i) {
        if (a.At(i).sequence != b.At(i).sequence || a.At(i).individuals != b.At(i).individuals)
            Fail("haplotype " + std::to_string(i + 1) + " differs from the FASTA one");
    }
    return 0;
}
