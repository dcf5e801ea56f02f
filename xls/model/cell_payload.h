#pragma once
// The texts, formula data and merge spans of a cell in one machine word. A
// haplotype table is mostly one-letter texts: up to 7 bytes of 8-bit text are
// kept inline, so they cost no allocation; longer or 16-bit texts, formula
// data and the spans of a merged range share one heap block, made only for the
// cells that need it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "xls/model/formula_payload.h"

namespace Rozideve {

class CellPayload {
public:
    static constexpr size_t kInlineCapacity = 7;

    CellPayload() = default;
    CellPayload(const CellPayload& other);
    CellPayload(CellPayload&& other) noexcept
    {
        std::memcpy(word, other.word, sizeof word);
        std::memset(other.word, 0, sizeof word);
    }
    CellPayload& operator=(const CellPayload& other);
    CellPayload& operator=(CellPayload&& other) noexcept
    {
        if (this != &other) {
            Release();
            std::memcpy(word, other.word, sizeof word);
            std::memset(other.word, 0, sizeof word);
        }
        return *this;
    }
    // Frees without clearing: a grid of millions of cells is being let go.
    ~CellPayload() { delete HeapBlock(); }

    std::string_view Text() const
    {
        if (IsInline()) return std::string_view(reinterpret_cast<const char*>(word + 1), word[0] >> 1);
        const Heap* heap = HeapBlock();
        return heap ? std::string_view(heap->text) : std::string_view();
    }
    std::u16string_view WideText() const
    {
        const Heap* heap = HeapBlock();
        return heap ? std::u16string_view(heap->wideText) : std::u16string_view();
    }
    // An empty reference when the cell holds no formula data.
    const FormulaRef& Formula() const;
    int16_t MergeRows() const
    {
        const Heap* heap = HeapBlock();
        return heap ? heap->mergeRows : int16_t{1};
    }
    int16_t MergeColumns() const
    {
        const Heap* heap = HeapBlock();
        return heap ? heap->mergeColumns : int16_t{1};
    }
    void SetMergeRows(int16_t rows);
    void SetMergeColumns(int16_t columns);

    // Each text replaces both texts; the formula data stays.
    void SetText(std::string_view text)
    {
        if (text.size() - 1 < kInlineCapacity && !IsHeld()) {
            StoreInline(text);
            return;
        }
        SetTextSlowly(text);
    }
    void SetWideText(std::u16string_view text);
    void SetFormula(FormulaRef formula);

private:
    struct Heap {
        std::string text;
        std::u16string wideText;
        FormulaRef formula;
        int16_t mergeRows = 1;
        int16_t mergeColumns = 1;
        // Holds something besides a text that could be inline.
        bool HoldsMore() const { return formula || mergeRows != 1 || mergeColumns != 1; }
    };

    // Byte 0 with its low bit set marks inline text (length in the upper
    // bits); otherwise the word is a pointer to a Heap block (aligned, so its
    // low bit is clear), or null when the cell holds nothing.
    bool IsInline() const { return word[0] & 1; }
    // A heap block is in use.
    bool IsHeld() const { return HeapBlock() != nullptr; }
    void SetTextSlowly(std::string_view text);
    // A text of 1 to 7 bytes into the word, which holds no heap block.
    void StoreInline(std::string_view text)
    {
        std::memset(word, 0, sizeof word);
        word[0] = static_cast<uint8_t>((text.size() << 1) | 1);
        std::memcpy(word + 1, text.data(), text.size());
    }
    Heap* HeapBlock() const
    {
        if (IsInline()) return nullptr;
        Heap* heap;
        std::memcpy(&heap, word, sizeof heap);
        return heap;
    }
    Heap& EnsureHeap();
    // Frees the heap block once it holds nothing.
    void DropEmptyHeap();
    void Release();

    alignas(8) uint8_t word[8] = {};
};

static_assert(sizeof(CellPayload) == 8);

}  // namespace Rozideve
