#pragma once
// The data of a formula cell, shared between cell copies and freed with its
// last holder.

#include <cstdint>
#include <string>
#include <vector>

#include "xls/model/counted_ref.h"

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

using FormulaRef = CountedRef<FormulaPayload>;

}  // namespace Rozideve
