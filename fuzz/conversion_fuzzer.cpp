// Any bytes as the input file of a whole conversion, with and without reverse
// complement, through the run's own stages: reading (compressed input decoded
// as from a file) and grouping, the variable sites, the table's order, then
// the .xls table's layout and save, into memory. Every stream made must read
// back.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/silent_messages.h"
#include "fuzz/stream_walker.h"
#include "input/byte_source.h"
#include "run/analyses.h"
#include "run/read_and_group.h"
#include "table/haplotype_workbook.h"
#include "tests/support/model_haplotype_workbook.h"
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

void Convert(const uint8_t* data, size_t size, bool reverseComplement)
{
    Rozideve::ByteSource input;
    input.OpenMemory(std::string(reinterpret_cast<const char*>(data), size));
    SilentMessages messages;
    Rozideve::ReadSettings settings;
    settings.reverseComplement = reverseComplement;
    settings.maxHaplotypes = Rozideve::kXlsMaxHaplotypes;
    const Rozideve::ReadOutcome read = Rozideve::ReadAndGroup(input, settings, messages);
    if (!read.grouping) return;
    const Rozideve::Grouping& grouping = *read.grouping;
    const Rozideve::Sites sites = Rozideve::FindSites(grouping);
    const Rozideve::TableOrder order(grouping.list);

    const std::vector<uint8_t> stream =
        Rozideve::RenderHaplotypeStream(order, "H", sites.mask, Rozideve::SaveThreads{1, 0});
    rozideve_fuzz::RequireWellFormed(stream, "conversion");
    // The same table laid out cell by cell in the model, and large tables
    // saved on several threads: the bytes must not change.
    Rozideve::ExcelBook book;
    rozideve_test::BuildHaplotypeWorkbook(book, grouping.list, "H", sites.mask);
    const Rozideve::ModelBookContent model(book);
    if (Rozideve::RenderWorkbookStream(model.Content(), Rozideve::SaveThreads{1, 0}) != stream) {
        std::fprintf(stderr, "the table built in the model gave another stream\n");
        std::abort();
    }
    if (Rozideve::RenderHaplotypeStream(order, "H", sites.mask, Rozideve::SaveThreads{4, 0}) != stream) {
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
