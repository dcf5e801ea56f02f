#include "convert/conversion_run.h"

#include <algorithm>
#include <optional>

#include "convert/haplotype.h"
#include "convert/haplotype_rows.h"
#include "convert/haplotype_workbook.h"
#include "convert/reference_sites.h"
#include "convert/sequence_reader.h"
#include "convert/status_texts.h"
#include "convert/table_size.h"

namespace Rozideve {

namespace {

void ShowError(MessageService& messages, const std::string& text)
{
    messages.ShowMessage(MessageOwner::None, text, "Error", MessageIcon::Error);
}

}  // namespace

bool RunConversion(ByteSource& input, const std::string& outputPath, const std::string& identifier,
                   bool reverseComplement, MessageService& messages)
{
    messages.SetStatusText(kStatusReading);
    HaplotypeList list;
    std::optional<size_t> commonLength;

    StartReading(input);
    std::string name, sequence;
    while (!input.Ended() && !input.Failed()) {
        if (!ReadRecord(input, reverseComplement, name, sequence, messages)) break;
        if (!commonLength) {
            commonLength = sequence.size();
        } else if (sequence.empty()) {
            continue;
        } else if (sequence.size() != *commonLength) {
            ShowError(messages, "Sequences are not the same length, cannot continue.");
            return false;
        }
        list.Add(sequence, name);
        // A worksheet has rows for 65535 haplotypes; a table that dropped the
        // rest would be wrong, so stop at the first one beyond.
        if (list.Count() > kMaxHaplotypes) {
            ShowError(messages, "Too many haplotypes for one worksheet (more than " +
                                    std::to_string(kMaxHaplotypes) + "), cannot continue.");
            return false;
        }
    }
    // A read error is not the end of the input: a table of what was read
    // before it would look complete and be wrong.
    if (input.Failed()) {
        ShowError(messages, "Error reading input file, cannot continue.");
        return false;
    }
    // Records without a single base (a file of header lines only) hold no
    // sequence either: a table of one empty haplotype would mean nothing.
    if (list.Empty() || *commonLength == 0) {
        ShowError(messages, "No sequences found in input file, cannot continue.");
        return false;
    }

    messages.SetStatusText(kStatusProcessing);
    VariableSiteMask mask;
    {
        const std::string reference = FillReference(list, *commonLength);
        mask = FindVariableSites(list, reference, *commonLength);
    }
    const size_t variablePositions =
        static_cast<size_t>(std::count_if(mask.begin(), mask.end(), [](uint8_t m) { return m != 0; }));
    const std::string tooLarge = TableSizeProblem(
        EstimateTableSize(list, variablePositions, identifier.size()), PhysicalMemoryBytes());
    if (!tooLarge.empty()) {
        ShowError(messages, tooLarge);
        return false;
    }

    messages.SetStatusText(kStatusWriting);
    const bool written = WriteHaplotypeWorkbook(list, outputPath, identifier, std::move(mask), messages);
    if (written)
        messages.ShowMessage(MessageOwner::None, "File sucessfully converted", "Complete",
                             MessageIcon::Information);
    messages.SetStatusText(kStatusDone);
    return written;
}

}  // namespace Rozideve
