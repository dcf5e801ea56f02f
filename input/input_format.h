#pragma once
// The alignment formats Rozideve reads, their names as the user gives them
// (--input-format), and how each is told from the input's first bytes.
//
// Contract:
// - DetectInputFormat looks at the first bytes of the input as the reader
//   will see them (decompressed), past one UTF-8 byte order mark and any
//   blanks (bytes 32, 9, 13, 10): `>` is FASTA, `#NEXUS` (any case) NEXUS,
//   `CLUSTAL` (any case) Clustal, a first line of exactly two numbers (the
//   records and their length) PHYLIP. Anything else is FASTA too, as it has
//   always been read: the reader warns of it.
// - A FASTA file always begins with `>`, which starts none of the others, so
//   no FASTA file is taken for another format.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Rozideve {

enum class InputFormat { Fasta, Nexus, Phylip, Clustal };

struct InputFormatName {
    InputFormat format;
    // As --input-format takes it: "nexus".
    const char* name;
    // As messages name it: "NEXUS".
    const char* shown;
    // The names its files usually have, as a file picker's filter takes
    // them. The format is told by the content whatever the name.
    const char* patterns;
};

// Every format, in the order the help lists them.
std::span<const InputFormatName> InputFormatNames();

// The names --input-format takes, "fasta, nexus, phylip or clustal".
std::string InputFormatList();

std::optional<InputFormat> InputFormatNamed(std::string_view name);
const char* ShownFormatName(InputFormat format);

InputFormat DetectInputFormat(std::string_view head);

// What DetectInputFormat saw, for messages: "it begins with #NEXUS".
std::string DetectedBecause(InputFormat format);

}  // namespace Rozideve
