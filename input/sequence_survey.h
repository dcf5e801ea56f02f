#pragma once
// What the records of an input hold besides the nucleotide codes, noted as
// they are read, for the warnings of a run: a `.` reads as a base of its
// own, while the table shows `.` for "same as haplotype 1"; a character that
// is no nucleotide code (Q, a digit, a byte of binary data) becomes a state
// of the haplotypes all the same; U and T are different bases unless the
// ambiguity codes are matched.
//
// The nucleotide codes are the IUPAC letters A C G T U R Y S W K M B D H V N,
// as the reader leaves them (upper case), with `-` and `?`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Rozideve {

class SequenceSurvey {
public:
    // Where a character was first met: record from 1, position from 1.
    struct Place {
        size_t record = 0;
        size_t position = 0;
    };

    // Record `number` as the run groups it.
    void Note(size_t number, std::string_view sequence);

    size_t Dots() const { return dots; }
    const Place& FirstDot() const { return firstDot; }
    // Characters that are neither nucleotide codes nor `.`.
    size_t OtherCharacters() const { return others; }
    const Place& FirstOther() const { return firstOther; }
    // Which other characters were met, in byte order.
    std::string OtherKinds() const;
    bool HoldsU() const { return holdsU; }
    bool HoldsT() const { return holdsT; }

private:
    void NoteSlowly(size_t number, std::string_view sequence, size_t begin, size_t end);

    size_t dots = 0;
    Place firstDot;
    size_t others = 0;
    Place firstOther;
    std::array<bool, 256> otherKinds{};
    bool holdsU = false;
    bool holdsT = false;
};

}  // namespace Rozideve
