// Any bytes as the input file of a whole conversion, with and without reverse
// complement: reading (compressed input decoded as from a file), grouping,
// reference and variable sites, the table layout and the save, into memory.
// Every stream made must read back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "convert/byte_source.h"
#include "convert/haplotype.h"
#include "convert/haplotype_workbook.h"
#include "convert/reference_sites.h"
#include "convert/sequence_reader.h"
#include "fuzz/silent_messages.h"
#include "fuzz/stream_walker.h"
#include "xls/model/excel_book.h"
#include "xls/writer/workbook_writer.h"

namespace {

using rozideve_fuzz::SilentMessages;

// A few bytes of bzip2 or zstd can stand for gigabytes; inputs that decode to
// more than plain inputs can hold would time the machine, not find faults.
constexpr size_t kMostDecodedBytes = size_t{1} << 16;

bool DecodesToLittle(const uint8_t* data, size_t size)
{
    Rozideve::ByteSource input;
    input.OpenMemory(std::string(reinterpret_cast<const char*>(data), size));
    size_t decoded = 0;
    while (const size_t buffered = input.Buffered()) {
        decoded += buffered;
        if (decoded > kMostDecodedBytes) return false;
        input.Skip(buffered);
    }
    return true;
}

// The reading half of a conversion run, with its refusals; the list is empty
// when the run would stop before writing.
Rozideve::HaplotypeList ReadHaplotypes(const uint8_t* data, size_t size, bool reverseComplement,
                                       size_t& length)
{
    Rozideve::ByteSource input;
    input.OpenMemory(std::string(reinterpret_cast<const char*>(data), size));
    SilentMessages messages;
    Rozideve::HaplotypeList list;
    std::optional<size_t> commonLength;
    Rozideve::StartReading(input);
    std::string name, sequence;
    while (!input.Ended() && !input.Failed()) {
        if (!Rozideve::ReadRecord(input, reverseComplement, name, sequence, messages)) break;
        if (!commonLength) {
            commonLength = sequence.size();
        } else if (sequence.empty()) {
            continue;
        } else if (sequence.size() != *commonLength) {
            return {};
        }
        list.Add(sequence, name);
        if (list.Count() > Rozideve::kMaxHaplotypes) return {};
    }
    if (input.Failed()) return {};
    length = commonLength.value_or(0);
    return list;
}

void Convert(const uint8_t* data, size_t size, bool reverseComplement)
{
    size_t length = 0;
    const Rozideve::HaplotypeList list = ReadHaplotypes(data, size, reverseComplement, length);
    if (list.Empty()) return;
    const std::string reference = Rozideve::FillReference(list, length);
    Rozideve::VariableSiteMask mask = Rozideve::FindVariableSites(list, reference, length);

    const std::vector<uint8_t> stream =
        Rozideve::RenderHaplotypeStream(list, "H", mask, Rozideve::SaveThreads{1, 0});
    rozideve_fuzz::RequireWellFormed(stream, "conversion");
    // The same table laid out cell by cell in the model, and large tables
    // saved on several threads: the bytes must not change.
    Rozideve::ExcelBook book;
    Rozideve::BuildHaplotypeWorkbook(book, list, "H", mask);
    const Rozideve::ModelBookContent model(book);
    if (Rozideve::RenderWorkbookStream(model.Content(), Rozideve::SaveThreads{1, 0}) != stream) {
        std::fprintf(stderr, "the table built in the model gave another stream\n");
        std::abort();
    }
    if (Rozideve::RenderHaplotypeStream(list, "H", std::move(mask), Rozideve::SaveThreads{4, 0}) != stream) {
        std::fprintf(stderr, "the save on several threads gave another stream\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!DecodesToLittle(data, size)) return 0;
    Convert(data, size, false);
    Convert(data, size, true);
    return 0;
}
