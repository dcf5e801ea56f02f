/*
 * Handles the payload changes that can allocate or free: deep copies and the switches between
 * inline text and heap block. The setters for wide text, spans and formula force a block, change
 * it, then let DropEmptyHeap free it if only defaults are left, which returns the cell to the
 * all-zero word.
 */
#include "xls/model/cell_payload.h"

#include <utility>

namespace Rozideve {

namespace {
// Formula() returns a reference, so cells without a block need an object that outlives the call.
const FormulaRef kNoFormula;
}

CellPayload::CellPayload(const CellPayload& other)
{
    if (const Heap* heap = other.HeapBlock()) {
        Heap* copy = new Heap(*heap);
        std::memcpy(word, &copy, sizeof copy);
    } else {
        std::memcpy(word, other.word, sizeof word);
    }
}

CellPayload& CellPayload::operator=(const CellPayload& other)
{
    // The copy is complete before the move assignment releases anything, so a failed allocation
    // leaves this payload as it was.
    if (this != &other) *this = CellPayload(other);
    return *this;
}

const FormulaRef& CellPayload::Formula() const
{
    const Heap* heap = HeapBlock();
    return heap ? heap->formula : kNoFormula;
}

void CellPayload::Release()
{
    delete HeapBlock();
    // A zero word is the empty state, and it keeps the destructor from deleting the block a second
    // time.
    std::memset(word, 0, sizeof word);
}

CellPayload::Heap& CellPayload::EnsureHeap()
{
    if (Heap* heap = HeapBlock()) return *heap;
    Heap* heap = new Heap;
    // Must come before the word is overwritten: Text() may still be a view of the inline bytes in
    // it.
    heap->text.assign(Text());
    std::memcpy(word, &heap, sizeof heap);
    return *heap;
}

void CellPayload::DropEmptyHeap()
{
    const Heap* heap = HeapBlock();
    if (heap && heap->text.empty() && heap->wideText.empty() && !heap->HoldsMore()) Release();
}

void CellPayload::SetTextSlowly(std::string_view text)
{
    Heap* heap = HeapBlock();
    // Even a short text stays in the block while a formula or a span needs that block anyway.
    if (text.size() <= kInlineCapacity && !(heap && heap->HoldsMore())) {
        Release();
        if (!text.empty()) StoreInline(text);
        return;
    }
    Heap& block = EnsureHeap();
    block.text.assign(text);
    block.wideText.clear();
    DropEmptyHeap();
}

void CellPayload::SetWideText(std::u16string_view text)
{
    Heap& block = EnsureHeap();
    block.text.clear();
    block.wideText.assign(text);
    DropEmptyHeap();
}

void CellPayload::SetMergeRows(int16_t rows)
{
    // Returning early spares a plain cell an allocation when its span is set to the default 1.
    if (rows == MergeRows()) return;
    EnsureHeap().mergeRows = rows;
    DropEmptyHeap();
}

void CellPayload::SetMergeColumns(int16_t columns)
{
    if (columns == MergeColumns()) return;
    EnsureHeap().mergeColumns = columns;
    DropEmptyHeap();
}

void CellPayload::SetFormula(FormulaRef formula)
{
    EnsureHeap().formula = std::move(formula);
    DropEmptyHeap();
}

}  // namespace Rozideve
