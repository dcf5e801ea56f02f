#pragma once
// The first stage of a run: every record of the input read and grouped into
// haplotypes under the rules, refusing input the table cannot be made from.

#include <cstddef>
#include <optional>
#include <string>

#include "haplotypes/grouping.h"
#include "haplotypes/grouping_rules.h"
#include "input/byte_source.h"
#include "messages/message_service.h"

namespace Rozideve {

struct ReadSettings {
    bool reverseComplement = false;
    GroupingRules rules;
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
    bool stopped = false;
    std::string refusal;
};

// Reads from the input's start to its end. Warns through `messages` of
// input that does not look like FASTA and of bases the reverse complement
// does not know, and tells it how far the reading is.
ReadOutcome ReadAndGroup(ByteSource& input, const ReadSettings& settings, MessageService& messages);

}  // namespace Rozideve
