/*
 * Stores and frees one cell text: up to 7 bytes go into the word, longer ones into a single malloc
 * block of length, bytes and a closing zero.
 */
#include "xls/model/compact_text.h"

#include <cstdlib>
#include <new>

namespace Rozideve {

void CompactText::Release()
{
    // Inline bytes must not be taken for a pointer; the null of an empty text may go to free.
    if (!IsInline()) {
        Heap* heap;
        std::memcpy(&heap, word, sizeof heap);
        std::free(heap);
    }
    std::memset(word, 0, sizeof word);
}

void CompactText::Assign(std::string_view text)
{
    // The old text goes first, so `text` must not be a view of this object's own text.
    Release();
    if (text.empty()) return;
    if (text.size() <= kInlineCapacity) {
        // Three bytes give 3 * 2 + 1 = 7: the low bit marks inline, and 7 >> 1 is the length
        // again.
        word[0] = static_cast<uint8_t>((text.size() << 1) | 1);
        std::memcpy(word + 1, text.data(), text.size());
        return;
    }
    auto* heap = static_cast<Heap*>(std::malloc(sizeof(Heap) + text.size() + 1));
    if (!heap) throw std::bad_alloc();
    heap->length = static_cast<uint32_t>(text.size());
    char* data = reinterpret_cast<char*>(heap + 1);
    std::memcpy(data, text.data(), text.size());
    data[text.size()] = '\0';
    std::memcpy(word, &heap, sizeof heap);
}

}  // namespace Rozideve
