#pragma once
// The Nexus Class Library's reading of one text, behind a header that needs
// nothing of the library. Its headers compile as C++17 only (under C++20 a
// vector's destructor is made before the class it holds is complete), so
// ncl_matrix.cpp is built as C++17, and this header stays within C++17.

#include <cstddef>
#include <memory>
#include <string>

namespace Rozideve {

class NclMatrix {
public:
    enum class Syntax {
        Nexus,
        RelaxedPhylip,
        RelaxedInterleavedPhylip,
        StrictPhylip,
        StrictInterleavedPhylip,
        Clustal
    };
    struct Refusal {
        std::string message;
        long line = 0;
        long column = 0;
        long long position = -1;
    };

    NclMatrix();
    ~NclMatrix();
    NclMatrix(const NclMatrix&) = delete;
    NclMatrix& operator=(const NclMatrix&) = delete;

    // False, with `refusal` set, when the library refuses the text.
    bool Read(const std::string& text, Syntax syntax, Refusal& refusal);

    // After a Read: how many blocks of DNA, RNA or NUCLEOTIDE characters the
    // text held, and whether it held characters of other types.
    size_t DnaBlocks() const { return dnaBlocks; }
    bool OtherBlocks() const { return otherBlocks; }

    // The records of the first block of DNA characters.
    size_t Count() const;
    std::string Name(size_t record) const;
    // Upper-case IUPAC codes, `-` for a gap, `N` for missing data.
    void Sequence(size_t record, std::string& sequence) const;

private:
    struct Library;
    std::unique_ptr<Library> library;
    size_t dnaBlocks = 0;
    bool otherBlocks = false;
};

}  // namespace Rozideve
