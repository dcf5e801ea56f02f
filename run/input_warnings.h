#pragma once
// What the user is told about the input once it is read and grouped, when
// it holds what would otherwise go unsaid: records without a sequence (left
// out), `.` read as a base, characters that are no nucleotide code, bytes
// the reverse complement has no complement for, U beside T under the literal
// rule, names given to more than one record.

#include "haplotypes/grouping.h"
#include "input/sequence_survey.h"
#include "messages/message_service.h"
#include "populations/record_populations.h"
#include "run/conversion_options.h"
#include "run/read_and_group.h"

namespace Rozideve {

// One warning per kind, through `messages`.
void WarnAboutInput(const Grouping& grouping, const ReadOutcome& read, const ReadSettings& settings,
                    MessageService& messages);

// One warning when a .tsv file asked for will hold names of records or
// populations, or the haplotypes' label, that begin with =, +, - or @: a
// spreadsheet that opens the file may read them as formulas. The files keep
// them as written, for the scripts they are made for.
void WarnAboutFormulaNames(const Grouping& grouping, const RecordPopulations* populations,
                           const ConversionOptions& options, MessageService& messages);

}  // namespace Rozideve
