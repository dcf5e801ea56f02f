#pragma once
// The first stage of a run: every record of the input read and grouped into
// haplotypes under the rules, refusing input the table cannot be made from.

#include <cstddef>
#include <optional>
#include <string>

#include "haplotypes/grouping.h"
#include "haplotypes/grouping_rules.h"
#include "input/byte_source.h"
#include "input/sequence_reader.h"
#include "input/sequence_survey.h"
#include "messages/message_service.h"

namespace Rozideve {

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

// Reads from the input's start to its end. Refuses input that is plainly
// another format (NEXUS, PHYLIP, Clustal, binary data) before reading it;
// warns through `messages` of other input that does not look like FASTA, and
// tells it how far the reading is. The bytes the reverse complement does not
// know are only counted, for WarnAboutInput. A record without a sequence is left out, wherever it stands;
// the first record with one sets the length of all.
ReadOutcome ReadAndGroup(ByteSource& input, const ReadSettings& settings, MessageService& messages);

}  // namespace Rozideve
