#include "convert/conversion_run.h"

#include <algorithm>
#include <optional>

#include "convert/haplotype.h"
#include "convert/haplotype_rows.h"
#include "convert/haplotype_workbook.h"
#include "convert/reading_progress.h"
#include "convert/reference_sites.h"
#include "convert/sequence_reader.h"
#include "convert/status_texts.h"
#include "convert/table_size.h"

namespace Rozideve {

namespace {

// The status line says the run failed before the box says why, so that it is
// not left showing a stage that never ended.
bool Refuse(MessageService& messages, const std::string& text)
{
    messages.SetStatusText(kStatusFailed);
    messages.ShowMessage(MessageOwner::None, text, "Error", MessageIcon::Error);
    return false;
}

// The user asked to stop: nothing to explain, nothing written.
bool Stopped(MessageService& messages)
{
    messages.SetStatusText(kStatusFailed);
    return false;
}

}  // namespace

bool RunConversion(ByteSource& input, const std::string& outputPath, const std::string& identifier,
                   bool reverseComplement, MessageService& messages)
{
    messages.SetStatusText(kStatusReading);
    HaplotypeList list;
    std::optional<size_t> commonLength;

    StartReading(input);
    ReadingProgress progress(input, messages);
    std::string name, sequence;
    while (!input.Ended() && !input.Failed()) {
        if (!ReadRecord(input, reverseComplement, name, sequence, messages)) break;
        if (!progress.Check()) return Stopped(messages);
        if (!commonLength) {
            commonLength = sequence.size();
        } else if (sequence.empty()) {
            continue;
        } else if (sequence.size() != *commonLength) {
            return Refuse(messages, "Sequences are not the same length, cannot continue.");
        }
        list.Add(sequence, name);
        // A worksheet has rows for 65535 haplotypes; a table that dropped the
        // rest would be wrong, so stop at the first one beyond.
        if (list.Count() > kMaxHaplotypes) {
            return Refuse(messages, "Too many haplotypes for one worksheet (more than " +
                                        std::to_string(kMaxHaplotypes) + "), cannot continue.");
        }
    }
    // A read error is not the end of the input: a table of what was read
    // before it would look complete and be wrong.
    if (input.Failed()) {
        return Refuse(messages, "Error reading input file, cannot continue.");
    }
    // Records without a single base (a file of header lines only) hold no
    // sequence either: a table of one empty haplotype would mean nothing.
    if (list.Empty() || *commonLength == 0) {
        return Refuse(messages, "No sequences found in input file, cannot continue.");
    }

    if (messages.StopRequested()) return Stopped(messages);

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
        return Refuse(messages, tooLarge);
    }

    if (messages.StopRequested()) return Stopped(messages);

    messages.SetStatusText(kStatusWriting);
    if (!WriteHaplotypeWorkbook(list, outputPath, identifier, std::move(mask), messages)) {
        messages.SetStatusText(kStatusFailed);
        return false;
    }
    messages.SetStatusText(kStatusDone);
    messages.ShowMessage(MessageOwner::None, "File sucessfully converted", "Complete",
                         MessageIcon::Information);
    return true;
}

}  // namespace Rozideve
