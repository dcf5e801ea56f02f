// Any bytes into the bounded Parse of every record class, the shared string
// table, the two string forms and the two substream containers. The first
// byte picks the reader. A read either fails cleanly (0) or gives a record
// whose Emit writes FullSize bytes that reproduce exactly what was consumed.
// Readers that normalise what they keep are held to idempotence instead: what
// Emit wrote must read back whole and emit the very same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "xls/records/bof.h"
#include "xls/records/cell_block.h"
#include "xls/records/long_text.h"
#include "xls/records/short_text.h"
#include "xls/records/workbook.h"
#include "xls/records/worksheet.h"

namespace {

using namespace RurozAreze;

[[noreturn]] void Fail(const char* reader, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", reader, what.c_str());
    std::abort();
}

// One reader under test, seen through the three calls every one has.
struct Subject {
    std::function<size_t(const uint8_t*, size_t)> parse;
    std::function<size_t()> size;
    std::function<size_t(uint8_t*)> emit;
};

enum class Check { Exact, Idempotent, ExactUnlessFormula };

struct Reader {
    const char* name;
    Check check;
    std::function<Subject()> make;
};

template <class T>
Subject RecordSubject()
{
    auto record = std::make_shared<T>();
    return {[record](const uint8_t* d, size_t n) -> size_t { return record->Parse(d, n); },
            [record]() -> size_t { return record->FullSize(); },
            [record](uint8_t* d) -> size_t { return record->Emit(d); }};
}

template <class T>
Subject TextSubject()
{
    auto text = std::make_shared<T>();
    return {[text](const uint8_t* d, size_t n) { return text->Parse(d, n); },
            [text]() { return text->Size(); }, [text](uint8_t* d) { return text->Emit(d); }};
}

template <class T>
Reader Exact(const char* name)
{
    return {name, Check::Exact, RecordSubject<T>};
}

// Emit the bytes of a subject, in a buffer of exactly FullSize bytes so that
// writing past it is caught.
std::vector<uint8_t> EmitAll(const Reader& reader, const Subject& subject)
{
    const size_t size = subject.size();
    std::vector<uint8_t> out(size);
    const size_t written = subject.emit(out.data());
    if (written != size)
        Fail(reader.name,
             "Emit wrote " + std::to_string(written) + " bytes, FullSize says " + std::to_string(size));
    return out;
}

const std::vector<Reader>& Readers()
{
    static const std::vector<Reader> readers = {
        Exact<BOF>("BOF"),
        Exact<VazudUDE>("EOF"),
        Exact<Workbook::Window1>("WINDOW1"),
        Exact<Workbook::Font>("FONT"),
        // The format code is a LongText: option bits other than the width,
        // rich-text runs and phonetic data are dropped.
        {"FORMAT", Check::Idempotent, RecordSubject<Workbook::Format>},
        Exact<Workbook::XF>("XF"),
        {"STYLE", Check::Idempotent, RecordSubject<Workbook::Style>},
        Exact<Workbook::BoundSheet>("BOUNDSHEET"),
        // Strings are laid out afresh: option bytes only say the width, and a
        // string is continued where the writer's own split puts it.
        {"SST", Check::Idempotent, RecordSubject<Workbook::SharedStringTable>},
        Exact<Workbook::ExtSST>("EXTSST"),
        Exact<Worksheet::Index>("INDEX"),
        Exact<Worksheet::ColInfo>("COLINFO"),
        Exact<Worksheet::ColInfos>("COLINFO list"),
        Exact<Worksheet::Dimensions>("DIMENSIONS"),
        Exact<Worksheet::Window2>("WINDOW2"),
        // A record without ranges is not written again, and ranges beyond
        // 1027 (behind a CONTINUE) go to records of their own.
        {"MERGEDCELLS", Check::Idempotent, RecordSubject<Worksheet::MergedCells>},
        Exact<RowBlock::Row>("ROW"),
        Exact<RowBlock::DBCell>("DBCELL"),
        Exact<CellBlock::Blank>("BLANK"),
        Exact<CellBlock::BoolErr>("BOOLERR"),
        Exact<CellBlock::LabelSST>("LABELSST"),
        Exact<CellBlock::RK>("RK"),
        Exact<CellBlock::Number>("NUMBER"),
        Exact<CellBlock::MulBlank>("MULBLANK"),
        Exact<CellBlock::MulRK>("MULRK"),
        // The reserved field is written as 0 whatever was read.
        {"FORMULA", Check::Idempotent, RecordSubject<CellBlock::Formula>},
        Exact<FormulaRecord::Array>("ARRAY"),
        Exact<FormulaRecord::ShrFmla>("SHRFMLA"),
        Exact<FormulaRecord::ShrFmla1>("SHRFMLA (0x04BC)"),
        Exact<FormulaRecord::Table>("TABLE"),
        Exact<FormulaRecord::String>("STRING"),
        // Exact, but for a FORMULA, which normalises as above.
        {"cell holder", Check::ExactUnlessFormula,
         [] {
             auto holder = std::make_shared<CellBlock>();
             return Subject{[holder](const uint8_t* d, size_t n) -> size_t { return holder->Parse(d, n); },
                            [holder]() -> size_t { return holder->FullSize(); },
                            [holder](uint8_t* d) -> size_t { return holder->Emit(d); }};
         }},
        {"LongText", Check::Idempotent, TextSubject<LongText>},
        {"ShortText", Check::Exact, TextSubject<ShortText>},
        // The containers step over records they do not keep and write their
        // own in a fixed order.
        {"Workbook", Check::Idempotent,
         [] {
             auto book = std::make_shared<Workbook>();
             return Subject{[book](const uint8_t* d, size_t n) -> size_t { return book->Parse(d, n); },
                            [book]() -> size_t { return book->FullSize(); },
                            [book](uint8_t* d) -> size_t { return book->Emit(d); }};
         }},
        {"Worksheet", Check::Idempotent,
         [] {
             auto sheet = std::make_shared<Worksheet>();
             return Subject{[sheet](const uint8_t* d, size_t n) -> size_t { return sheet->Parse(d, n); },
                            [sheet]() -> size_t { return sheet->FullSize(); },
                            [sheet](uint8_t* d) -> size_t { return sheet->Emit(d); }};
         }},
    };
    return readers;
}

// Two zero bytes behind, for the look at the next record's code.
size_t ParseOwnCopy(const Subject& subject, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> padded(bytes);
    padded.push_back(0);
    padded.push_back(0);
    return subject.parse(padded.data(), padded.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const auto& readers = Readers();
    const Reader& reader = readers[data[0] % readers.size()];
    // An exact copy of the rest, so that reading past `available` is caught.
    const std::vector<uint8_t> input(data + 1, data + size);

    const Subject first = reader.make();
    const size_t used = first.parse(input.data(), input.size());
    if (used == 0) return 0;
    if (used > input.size()) Fail(reader.name, "consumed more bytes than it was given");
    const std::vector<uint8_t> emitted = EmitAll(reader, first);

    const bool formula = input.size() >= 2 && input[0] == 0x06 && input[1] == 0x00;
    if (reader.check == Check::Exact || (reader.check == Check::ExactUnlessFormula && !formula)) {
        if (emitted.size() != used || std::memcmp(emitted.data(), input.data(), used) != 0)
            Fail(reader.name, "Emit gave " + std::to_string(emitted.size()) + " bytes that differ from the " +
                                  std::to_string(used) + " consumed");
        return 0;
    }

    const Subject second = reader.make();
    const size_t reread = ParseOwnCopy(second, emitted);
    if (reread != emitted.size())
        Fail(reader.name,
             "its own " + std::to_string(emitted.size()) + " bytes read back as " + std::to_string(reread));
    if (EmitAll(reader, second) != emitted) Fail(reader.name, "a second round trip changed the bytes");
    return 0;
}
