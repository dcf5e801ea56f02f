#pragma once
// Reads aligned FASTA records from a ByteSource.
//
// Contract:
// - StartReading skips one UTF-8 byte order mark (EF BB BF) and any blank
//   lines (bytes 32, 9, 13, 10) before the first `>`, and that `>`, so the
//   first record's name starts right after it. When something else comes
//   first, it skips byte 0 whatever it is and the name starts at byte 1. A
//   failed seek marks the source failed and no record is read.
// - ReadRecord returns false once the source is ended or failed, or when the
//   input ends before the first byte of a name line; the outputs are then
//   meaningless. Otherwise it delivers one record and returns true.
// - The name is the header line up to LF, CR or CR LF (not included), minus
//   trailing blanks (byte 32 only). If the line right after it starts with
//   `;`, that line is skipped up to its line end even if it holds a `>`.
// - The sequence is every byte up to the next `>` (consumed: the next record's
//   name starts right after it) or to the end of the input, with LF, CR, blank,
//   `*` and byte 255 removed, `;` comments removed up to the next LF (a `>`
//   inside one still ends the record), `?` turned into N and ASCII lower case
//   upper-cased. Tabs, digits, `-`, `.` and bytes 128-254 stay as they are.
// - With reverse complement, each kept byte goes through ComplementBase and the
//   result is reversed. A byte without a complement stays as it is and is
//   counted in UncomplementedBytes: nothing is shown while reading.
// - A header that is the file's last line gives a record with an empty
//   sequence. Nothing is checked about lengths, and no record is refused.
// - With a `maxLength`, a name or a sequence is read only up to a little
//   beyond it: once it holds more than `maxLength` bytes the reading of it
//   stops, the record is delivered so, longer than `maxLength`, and the input
//   cannot be read on from there. A record never takes memory without bound.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/byte_source.h"

namespace Rozideve {

// False (and the source marked failed) when the first name cannot be reached.
bool StartReading(ByteSource& input);

// The bytes the reverse complement found no complement for, over all the
// records read with it, for one warning once the input is read.
struct UncomplementedBytes {
    size_t count = 0;
    // Which bytes, by value.
    std::array<bool, 256> kinds{};
    // The first one's position (from 1) in its sequence as the input holds
    // it, before the reversal; set by the reader. Its record (from 1) is left
    // to the caller, which numbers the records: 0 until it does.
    size_t firstPosition = 0;
    size_t firstRecord = 0;
};

bool ReadRecord(ByteSource& input, bool reverseComplement, std::string& name, std::string& sequence,
                UncomplementedBytes& uncomplemented, size_t maxLength = SIZE_MAX);

// Line mode: reads up to LF, CR or CR LF (consumed, not stored). Ending at the
// end of the input with nothing stored marks the source ended; ending there
// after storing bytes does not. Stops, the line end not reached, once more
// than `maxLength` bytes are stored.
void ReadDelimited(ByteSource& input, std::string& text, size_t maxLength = SIZE_MAX);

// Delimiter mode: reads up to `delimiter` (consumed, not stored); line ends are
// kept. Reaching the end of the input does not mark the source ended.
void ReadDelimited(ByteSource& input, std::string& text, char delimiter);

// The current record's sequence text, normalised as described above, into
// `sequence` (its capacity is reused from record to record); stops once it
// holds more than `maxLength` bytes.
void ReadSequence(ByteSource& input, bool reverseComplement, std::string& sequence,
                  UncomplementedBytes& uncomplemented, size_t maxLength = SIZE_MAX);

// The complement of an upper-case IUPAC base, `-`, `.` or `?`; U pairs with
// A, while A's complement stays T. Byte 0 for any other byte.
char ComplementBase(char base);

}  // namespace Rozideve
