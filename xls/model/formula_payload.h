#pragma once
// The data of a formula cell, shared between cell copies and freed with its
// last holder.

#include <cstdint>
#include <string>
#include <vector>

namespace Rozideve {

struct FormulaPayload {
    int32_t refCount = 0;
    uint32_t attachedCode = 0;  // record attached to the formula (ARRAY, SHRFMLA, TABLE); 0 for none
    std::vector<uint8_t> expression;
    uint8_t cachedResult[8] = {};
    std::u16string stringResult;
    std::string stringResultNarrow;  // stringResult with "?" for characters above 255
    uint16_t sharedFirstRow = 0;
    uint16_t sharedLastRow = 0;
    uint8_t sharedFirstColumn = 0;
    uint8_t sharedLastColumn = 0;
    uint16_t sharedWord = 0;
    std::vector<uint8_t> sharedExpression;
};

// Counted reference to a FormulaPayload.
class FormulaRef {
public:
    FormulaRef() = default;
    explicit FormulaRef(FormulaPayload* payload) : target(payload) { Retain(); }
    FormulaRef(const FormulaRef& other) : target(other.target) { Retain(); }
    FormulaRef(FormulaRef&& other) noexcept : target(other.target) { other.target = nullptr; }
    FormulaRef& operator=(FormulaRef other) noexcept
    {
        std::swap(target, other.target);
        return *this;
    }
    ~FormulaRef() { Release(); }

    FormulaPayload* get() const { return target; }
    FormulaPayload* operator->() const { return target; }
    explicit operator bool() const { return target != nullptr; }
    void reset() { FormulaRef().Swap(*this); }
    void Swap(FormulaRef& other) noexcept { std::swap(target, other.target); }

private:
    void Retain()
    {
        if (target) ++target->refCount;
    }
    void Release()
    {
        if (target && --target->refCount == 0) delete target;
        target = nullptr;
    }

    FormulaPayload* target = nullptr;
};

}  // namespace Rozideve
