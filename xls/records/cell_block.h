#pragma once
// The holder of one cell record, chosen by its record number.
//
// A sheet can hold 65536 x 256 of these, so the holder is kept small: the five
// single-cell records live inline (no allocation per cell); only MULRK,
// MULBLANK and FORMULA, which carry lists, sit behind an owning pointer.
// Copies are deep.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <variant>

#include "xls/records/cell_records.h"
#include "xls/records/formula_record.h"
#include "xls/records/mul_records.h"

namespace RurozAreze {

class CellBlock {
public:
    using Blank = BlankRecord;
    using BoolErr = BoolErrRecord;
    using LabelSST = LabelSSTRecord;
    using RK = RKRecord;
    using Number = NumberRecord;
    using MulBlank = MulBlankRecord;
    using MulRK = MulRKRecord;
    using Formula = FormulaRecord;

    static constexpr int16_t kEmpty = -1;

    // Holders appended to a row block are counted by that block's holder
    // array (see RowBlock); this count says how many arrays hold this one.
    uint32_t refCount = 0;

    CellBlock() = default;
    CellBlock(const CellBlock&) = default;
    // Assigning replaces the held record; the count stays, as it counts the
    // holders of this holder, not of the record.
    CellBlock& operator=(const CellBlock& other);
    // The source is left empty.
    CellBlock(CellBlock&& other) noexcept;
    CellBlock& operator=(CellBlock&& other) noexcept;
    ~CellBlock() = default;

    // Record number of the held record; kEmpty when there is none.
    int16_t Type() const { return type; }
    // Same type: nothing changes. One of the eight cell record numbers: a
    // fresh default record of that kind. Any other number is stored as the
    // type, with no record held.
    void SetType(int recordNumber);
    void Clear();

    // The held record as T; the holder's type must be T::kCode.
    template <class T>
    T& Get()
    {
        return Access<T>(record);
    }
    template <class T>
    const T& Get() const
    {
        return Access<T>(record);
    }
    // The held record as T, or none when the holder holds something else.
    template <class T>
    T* GetIf()
    {
        return Type() == T::kCode ? &Get<T>() : nullptr;
    }
    template <class T>
    const T* GetIf() const
    {
        return Type() == T::kCode ? &Get<T>() : nullptr;
    }

    Record* Held();
    const Record* Held() const;

    // Both give 0 when no record is held.
    uint32_t Emit(uint8_t* destination) const;
    uint32_t FullSize() const;
    // Row and (first) column of the held record; 0 when none is held.
    uint16_t RecordRow() const;
    uint16_t RecordColumn() const;

    // Reads whichever of the eight cell records `data` starts with (FORMULA
    // with its followers). Bytes consumed, or 0 for another record code or a
    // malformed record; the holder is unchanged then.
    uint32_t Parse(const uint8_t* data, size_t available);

    static bool IsCellRecord(int recordNumber);

private:
    // An owning pointer that copies what it points to.
    template <class T>
    class Owned {
    public:
        Owned() : target(std::make_unique<T>()) {}
        Owned(const Owned& other) : target(std::make_unique<T>(*other.target)) {}
        Owned& operator=(const Owned& other)
        {
            if (this != &other) target = std::make_unique<T>(*other.target);
            return *this;
        }
        Owned(Owned&&) noexcept = default;
        Owned& operator=(Owned&&) noexcept = default;
        T* get() const { return target.get(); }

    private:
        std::unique_ptr<T> target;
    };

    using Storage = std::variant<std::monostate, Blank, BoolErr, LabelSST, RK, Number, Owned<MulBlank>,
                                 Owned<MulRK>, Owned<Formula>>;

    template <class T>
    static constexpr bool kInline =
        std::is_same_v<T, Blank> || std::is_same_v<T, BoolErr> || std::is_same_v<T, LabelSST> ||
        std::is_same_v<T, RK> || std::is_same_v<T, Number>;

    template <class T, class S>
    static auto& Access(S& storage)
    {
        using Result = std::conditional_t<std::is_const_v<S>, const T, T>;
        if constexpr (kInline<T>)
            return static_cast<Result&>(std::get<T>(storage));
        else
            return static_cast<Result&>(*std::get<Owned<T>>(storage).get());
    }

    // Declared before the record so it fills the gap behind refCount.
    int16_t type = kEmpty;
    Storage record;
};

static_assert(sizeof(CellBlock) <= 48, "a sheet holds millions of holders; keep them small");

}  // namespace RurozAreze
