/*
 * Keeps one cell record in a variant, next to a type number that the typed accessors trust to
 * match it. SetType, Clear, assignment and Parse therefore change both together. Emit and FullSize
 * work on any kind through Held, which hides whether the record sits inline or behind an owner.
 */
#include "xls/records/cell_block.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

CellBlock::CellBlock(CellBlock&& other) noexcept
    : refCount(other.refCount), type(other.type), record(std::move(other.record))
{
    // Moving out of a variant leaves its alternative selected, so without this the source could
    // keep its old type over an owner with a null pointer. Its count is not reset.
    other.Clear();
}

CellBlock& CellBlock::operator=(const CellBlock& other)
{
    if (this != &other) {
        // Copying an owned record allocates and can throw; setting the type afterwards keeps it
        // matched to the old record in that case.
        record = other.record;
        type = other.type;
    }
    return *this;
}

CellBlock& CellBlock::operator=(CellBlock&& other) noexcept
{
    if (this != &other) {
        type = other.type;
        record = std::move(other.record);
        other.Clear();
    }
    return *this;
}

bool CellBlock::IsCellRecord(int recordNumber)
{
    switch (recordNumber) {
        case Formula::kCode:
        case MulRK::kCode:
        case MulBlank::kCode:
        case LabelSST::kCode:
        case Blank::kCode:
        case Number::kCode:
        case BoolErr::kCode:
        case RK::kCode:
            return true;
        default:
            return false;
    }
}

void CellBlock::SetType(int recordNumber)
{
    // Record numbers are 16-bit; the type keeps exactly those bits, so it
    // always names the record held.
    const auto wanted = static_cast<int16_t>(recordNumber);
    // An equal type keeps the record's contents too, so a caller that wants default values has to
    // call Clear first.
    if (wanted == type) return;
    switch (wanted) {
        case Formula::kCode:
            record.emplace<Owned<Formula>>();
            break;
        case MulRK::kCode:
            record.emplace<Owned<MulRK>>();
            break;
        case MulBlank::kCode:
            record.emplace<Owned<MulBlank>>();
            break;
        case LabelSST::kCode:
            record.emplace<LabelSST>();
            break;
        case Blank::kCode:
            record.emplace<Blank>();
            break;
        case Number::kCode:
            record.emplace<Number>();
            break;
        case BoolErr::kCode:
            record.emplace<BoolErr>();
            break;
        case RK::kCode:
            record.emplace<RK>();
            break;
        // The number is still stored below, so a type other than kEmpty does not prove that Held
        // returns a record.
        default:
            record.emplace<std::monostate>();
            break;
    }
    type = wanted;
}

void CellBlock::Clear()
{
    record.emplace<std::monostate>();
    type = kEmpty;
}

Record* CellBlock::Held()
{
    return const_cast<Record*>(static_cast<const CellBlock&>(*this).Held());
}

const Record* CellBlock::Held() const
{
    // An inline record is returned by its address inside the holder, so the pointer lasts only
    // until the holder is moved, destroyed or given another record.
    return std::visit(
        [](const auto& held) -> const Record* {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
            else if constexpr (std::is_base_of_v<Record, T>)
                return &held;
            else
                return held.get();
        },
        record);
}

uint32_t CellBlock::Emit(uint8_t* destination) const
{
    const Record* held = Held();
    return held ? held->Emit(destination) : 0;
}

uint32_t CellBlock::FullSize() const
{
    const Record* held = Held();
    return held ? held->FullSize() : 0;
}

uint16_t CellBlock::RecordRow() const
{
    if (const auto* mulRk = GetIf<MulRK>()) return mulRk->row;
    if (const auto* mulBlank = GetIf<MulBlank>()) return mulBlank->row;
    // The cast is unchecked and fits only records derived from CellRecord, which is why the two
    // multi-cell kinds are handled first.
    if (const auto* cell = static_cast<const CellRecord*>(Held())) return cell->row;
    return 0;
}

uint16_t CellBlock::RecordColumn() const
{
    if (const auto* mulRk = GetIf<MulRK>()) return mulRk->firstColumn;
    if (const auto* mulBlank = GetIf<MulBlank>()) return mulBlank->firstColumn;
    if (const auto* cell = static_cast<const CellRecord*>(Held())) return cell->column;
    return 0;
}

uint32_t CellBlock::Parse(const uint8_t* data, size_t available)
{
    // Besides bounding the read of the number, this ensures that SetType creates a record, so Held
    // is not null below.
    if (available < 2 || !IsCellRecord(GetU16(data))) return 0;
    CellBlock parsed;
    parsed.SetType(GetU16(data));
    const uint32_t consumed = parsed.Held()->Parse(data, available);
    if (consumed == 0) return 0;
    // Reached only after a successful parse; refCount stays as it was.
    record = std::move(parsed.record);
    type = parsed.type;
    return consumed;
}

}  // namespace RurozAreze
