#include "convert/conversion_run.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <thread>

#include "convert/cell_text.h"
#include "convert/further_outputs.h"
#include "convert/haplotype.h"
#include "convert/haplotype_rows.h"
#include "convert/haplotype_workbook.h"
#include "convert/reading_progress.h"
#include "convert/record_log.h"
#include "convert/reference_sites.h"
#include "convert/sequence_reader.h"
#include "convert/shown_name.h"
#include "convert/status_texts.h"
#include "convert/table_order.h"
#include "convert/table_size.h"
#include "convert/table_writer.h"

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

std::string Characters(size_t count)
{
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

std::string UnequalLengthText(size_t record, const std::string& name, size_t length, size_t firstLength)
{
    const std::string shown = ShownName(name);
    return "Sequences are not the same length, cannot continue.\nRecord " + std::to_string(record) + " (\"" +
           shown + "\") has " + Characters(length) + "; the first record has " + Characters(firstLength) +
           ".";
}

// FASTA begins with ">" (blank lines before it are harmless). Looks only at
// what the first read brought in, without taking it, so the reading that
// follows starts from the same place. When that holds nothing but blanks,
// it is not FASTA if it is the whole input; otherwise (a pipe that has sent
// only so much yet) the input is given the benefit of the doubt.
bool LooksLikeFasta(ByteSource& input)
{
    const size_t buffered = input.Buffered();
    const uint8_t* bytes = input.Data();
    for (size_t i = 0; i < buffered; ++i) {
        const uint8_t c = bytes[i];
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
        return c == '>';
    }
    return buffered == 0 || input.TotalBytes() == 0 || input.TotalBytes() > buffered;
}

std::string OrderNote(const OrderDependence& dependence, size_t sequences)
{
    const size_t n = dependence.Count();
    return std::to_string(n) + " of " + std::to_string(sequences) +
           (sequences == 1 ? " record" : " records") + (n == 1 ? " matches" : " match") +
           " more than one haplotype, so another order of the input could group them otherwise; --map lists "
           "the other haplotypes each one matches.";
}

// Says when the order check is done. The further files may start before it
// is: the ones that show it wait here.
class OrderCheckLatch {
public:
    OrderCheckLatch() : checked(done.get_future().share()) {}
    // From the order check's thread, or from the run's on its way out.
    void Open()
    {
        if (opened.exchange(true)) return;
        done.set_value();
    }
    void Await() const { checked.wait(); }

private:
    std::promise<void> done;
    std::shared_future<void> checked;
    std::atomic<bool> opened{false};
};

// The thread that writes the further files. Declared after what it reads, so
// that on every way out of the run it has ended before that goes.
class FurtherWriter {
public:
    explicit FurtherWriter(OrderCheckLatch& latch) : latch(latch) {}
    FurtherWriter(const FurtherWriter&) = delete;
    FurtherWriter& operator=(const FurtherWriter&) = delete;
    ~FurtherWriter() { Finish(); }

    void Start(FurtherOutputs& further, const GroupedRecords& grouped, MessageService& messages)
    {
        thread =
            std::thread([&further, &grouped, &messages, this] { result = further.Write(grouped, messages); });
    }
    FurtherFilesResult Finish()
    {
        // A run that ends early never finishes its check: nothing may wait for it.
        latch.Open();
        if (thread.joinable()) thread.join();
        return result;
    }

private:
    OrderCheckLatch& latch;
    std::thread thread;
    FurtherFilesResult result;
};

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
    ConversionOptions options;
    options.identifier = identifier;
    options.reverseComplement = reverseComplement;
    return RunConversionWith(input, outputPath, options, messages);
}

bool RunConversionWith(ByteSource& input, const std::string& outputPath, const ConversionOptions& options,
                       MessageService& messages, FurtherOutputs* further)
{
    const std::string& identifier = options.identifier;
    const bool reverseComplement = options.reverseComplement;
    const GroupingRules& rules = options.rules;
    // Both checks come before anything is read, so that the user hears at
    // once, and before anything is written, so that the input stays as it is.
    if (outputPath.empty()) {
        return Refuse(messages,
                      "No output file was given, cannot continue.\nChoose the .xls file to write the "
                      "table to.");
    }
    if (input.SameFileAs(outputPath)) {
        return Refuse(messages, "The output file is the input file, cannot continue.\nWriting the table to " +
                                    outputPath +
                                    " would replace the sequences it is made from; choose another "
                                    "output file.");
    }
    if (further) {
        const std::string refused = further->Prepare(input, outputPath);
        if (!refused.empty()) return Refuse(messages, refused);
    }

    messages.SetStatusText(kStatusReading);
    if (!LooksLikeFasta(input)) {
        messages.ShowMessage(MessageOwner::None,
                             "The input file does not look like FASTA: it does not begin with \">\".\nIt is "
                             "converted all the same; check that this is the file you meant.",
                             "Warning", MessageIcon::Warning);
    }
    HaplotypeList list;
    if (rules.ambiguity == AmbiguityRule::Match) list.MatchAmbiguityCodes(&MatchingCodes());
    RecordLog recordLog;
    std::optional<OrderDependence> dependence;
    if (options.findOrderDependence)
        dependence.emplace(rules.ambiguity == AmbiguityRule::Match ? &MatchingCodes() : nullptr);
    std::optional<MissingSites> missingSites;
    if (further && further->NeedsMissingSites()) missingSites.emplace();
    std::optional<size_t> commonLength;
    size_t records = 0;
    size_t sequences = 0;

    StartReading(input);
    ReadingProgress progress(input, messages);
    std::string name, sequence;
    const size_t maxHaplotypes = options.table ? options.table->MaxHaplotypes() : kMaxHaplotypes;
    while (!input.Ended() && !input.Failed()) {
        if (!ReadRecord(input, reverseComplement, name, sequence, messages)) break;
        ++records;
        if (!progress.Check()) return Stopped(messages);
        if (!commonLength) {
            commonLength = sequence.size();
        } else if (sequence.empty()) {
            recordLog.Skipped(std::move(name), SkipReason::EmptySequence);
            if (missingSites) missingSites->NoteSkipped();
            continue;
        } else if (sequence.size() != *commonLength) {
            return Refuse(messages, UnequalLengthText(records, name, sequence.size(), *commonLength));
        }
        if (missingSites) missingSites->Note(sequence);
        if (rules.gaps != GapRule::State) MarkMissingGaps(sequence, rules.gaps);
        if (dependence) dependence->NoteRecord(sequence);
        recordLog.Joined(list.Add(sequence, name));
        ++sequences;
        // A worksheet has rows for 65535 haplotypes; a table that dropped the
        // rest would be wrong, so stop at the first one beyond.
        if (list.Count() > maxHaplotypes) {
            return Refuse(messages,
                          "Too many haplotypes for one worksheet (more than " +
                              std::to_string(maxHaplotypes) + "), cannot continue.\n" +
                              (options.table ? options.table->LimitAdvice() : kLargerFormatsAdvice));
        }
    }
    // A read error is not the end of the input: a table of what was read
    // before it would look complete and be wrong.
    if (input.Failed()) {
        std::string text = "Error reading input file, cannot continue.";
        if (!input.Problem().empty()) {
            text += "\n" + (input.Name().empty() ? input.Problem() : input.Name() + ": " + input.Problem());
        }
        return Refuse(messages, text);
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
    // The sizes an .xls file and its save can take; other formats set their own.
    const std::string tooLarge =
        options.table ? std::string()
                      : TableSizeProblem(EstimateTableSize(list, variablePositions, identifier.size()),
                                         PhysicalMemoryBytes());
    if (!tooLarge.empty()) {
        return Refuse(messages, tooLarge);
    }

    const TableOrder order(list, rules.order);
    const std::string inputName = input.Name().empty() ? "standard input" : input.Name();
    OrderCheckLatch orderChecked;
    const GroupedRecords grouped{list,
                                 recordLog,
                                 order,
                                 identifier,
                                 inputName,
                                 dependence ? &*dependence : nullptr,
                                 [&] { orderChecked.Await(); },
                                 missingSites ? &*missingSites : nullptr};
    FurtherWriter furtherWriter(orderChecked);
    if (further) further->Review(grouped, messages);
    if (messages.StopRequested()) return Stopped(messages);

    // The further files are written on a thread of their own, beside the
    // order check and the workbook's save, which leaves a processor free or
    // waits on the disk; all of them only read the grouping. Gaps taken as
    // missing get their "-" back after the check, so then the check runs
    // first and the files start after it. Without further files, the check
    // itself runs beside the save.
    const bool restoreGaps = rules.gaps != GapRule::State;
    const bool writesFiles = further && further->WritesFiles();
    const auto checkOrder = [&] {
        if (dependence) dependence->Find(list, recordLog);
        orderChecked.Open();
    };
    if (writesFiles && !restoreGaps) furtherWriter.Start(*further, grouped, messages);
    // Declared after furtherWriter, so that it ends first on every way out.
    std::jthread orderCheck;
    if (!writesFiles && !restoreGaps)
        orderCheck = std::jthread(checkOrder);
    else
        checkOrder();
    // The gaps taken as missing were wildcards for the grouping, the sites and
    // the order check; every output shows them as the gaps they are.
    if (rules.gaps != GapRule::State) list.ReplaceInSequences(kMissingGap, '-');
    if (writesFiles && restoreGaps) furtherWriter.Start(*further, grouped, messages);

    if (messages.StopRequested()) return Stopped(messages);

    messages.SetStatusText(kStatusWriting);
    WorkbookWritten workbook;
    if (options.table) {
        const std::vector<uint32_t> positions = VariablePositions(mask);
        const TableFacts facts{grouped, positions, rules,         reverseComplement,
                               records, sequences, *commonLength, outputPath};
        workbook = options.table->Write(facts, messages);
    } else {
        workbook =
            WriteHaplotypeWorkbook(list, outputPath, identifier, std::move(mask), messages, rules.order);
    }
    if (orderCheck.joinable()) orderCheck.join();
    const FurtherFilesResult files = furtherWriter.Finish();
    if (workbook.stopped || files.stopped) return Stopped(messages);
    if (!workbook.written) return Refuse(messages, workbook.error);
    if (!files.error.empty()) return Refuse(messages, files.error);
    if (dependence && dependence->Count() > 0)
        messages.ShowMessage(MessageOwner::None, OrderNote(*dependence, sequences), "Note",
                             MessageIcon::Information);
    messages.SetStatusText(kStatusDone);
    messages.ShowMessage(MessageOwner::None, "File sucessfully converted", "Complete",
                         MessageIcon::Information);
    ConversionSummary summary;
    summary.sequences = sequences;
    summary.haplotypes = list.Count();
    summary.variablePositions = variablePositions;
    summary.sheets = static_cast<size_t>(workbook.sheets);
    summary.outputPath = outputPath;
    if (!rules.IsDefault()) summary.rules = DescribeRules(rules);
    messages.ReportSummary(summary);
    return true;
}

}  // namespace Rozideve
