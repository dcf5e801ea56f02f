#pragma once
// The first stage of a run: every record of the input read and grouped into
// haplotypes under the rules, refusing input the table cannot be made from.

#include <cstddef>
#include <optional>
#include <string>

#include "haplotypes/grouping.h"
#include "haplotypes/grouping_rules.h"
#include "input/byte_source.h"
#include "input/input_format.h"
#include "input/sequence_reader.h"
#include "input/sequence_survey.h"
#include "messages/message_service.h"
#include "run/conversion_options.h"

namespace Rozideve {

// What the refusal of a too long record or line tells the user to do.
inline constexpr char kRaiseRecordLength[] = "rozideve-convert --max-record-length N raises the limit.";

struct ReadSettings {
    bool reverseComplement = false;
    GroupingRules rules;
    DotRule dots = DotRule::Base;
    // Note what the order check needs (Grouping::orderDependence).
    bool findOrderDependence = false;
    // Note where each record holds no base (Grouping::missingSites).
    bool noteMissingSites = false;
    // More haplotypes than this are refused as they are met, with
    // `tooManyHaplotypes` as the message.
    size_t maxHaplotypes = SIZE_MAX;
    std::string tooManyHaplotypes;
    // A record whose name or sequence is longer than this (in bytes; the
    // sequence's counted as kept, see sequence_reader.h) is refused as it is
    // read.
    size_t maxRecordLength = kDefaultMaxRecordLength;
    // The input's format; by its first bytes when not given (input_format.h).
    std::optional<InputFormat> format;
};

struct ReadOutcome {
    // Unset when the run cannot go on: then `stopped` (the user asked) or
    // `refusal`, the message that says why.
    std::optional<Grouping> grouping;
    // What the records held besides the nucleotide codes, as read.
    SequenceSurvey survey;
    // The bytes the reverse complement left as they were.
    UncomplementedBytes uncomplemented;
    bool stopped = false;
    std::string refusal;
};

// Reads from the input's start to its end, in the format asked for or found
// from its first bytes: FASTA with the reader of sequence_reader.h, NEXUS,
// PHYLIP and Clustal with AlignmentFile (whose refusal is shown with the
// input's name), their records grouped alike. Refuses binary data before
// reading it; warns through `messages` of other input that does not look like
// FASTA, and tells it how far the reading is. The bytes the reverse complement does not
// know are only counted, for WarnAboutInput. A record without a sequence is left out, wherever it stands;
// the first record with one sets the length of all.
ReadOutcome ReadAndGroup(ByteSource& input, const ReadSettings& settings, MessageService& messages);

}  // namespace Rozideve
