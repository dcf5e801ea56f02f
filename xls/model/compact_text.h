#pragma once
// 8-bit cell text in one machine word: up to 7 bytes are kept inline, longer
// texts in one heap block. A haplotype table is mostly one-letter texts, and
// each of them must not cost an allocation of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Rozideve {

class CompactText {
public:
    static constexpr size_t kInlineCapacity = 7;

    CompactText() = default;
    explicit CompactText(std::string_view text) { Assign(text); }
    CompactText(const CompactText& other) { Assign(other.View()); }
    CompactText(CompactText&& other) noexcept
    {
        std::memcpy(word, other.word, sizeof word);
        std::memset(other.word, 0, sizeof word);
    }
    CompactText& operator=(const CompactText& other)
    {
        if (this != &other) Assign(other.View());
        return *this;
    }
    CompactText& operator=(CompactText&& other) noexcept
    {
        if (this != &other) {
            Release();
            std::memcpy(word, other.word, sizeof word);
            std::memset(other.word, 0, sizeof word);
        }
        return *this;
    }
    ~CompactText() { Release(); }

    void Assign(std::string_view text);
    void Clear() { Release(); }

    std::string_view View() const
    {
        if (IsInline()) return std::string_view(reinterpret_cast<const char*>(word + 1), word[0] >> 1);
        const Heap* heap = HeapBlock();
        if (!heap) return {};
        return std::string_view(HeapData(heap), heap->length);
    }
    size_t size() const { return View().size(); }
    bool empty() const { return size() == 0; }

private:
    // Followed in memory by `length` bytes and a terminating zero.
    struct Heap {
        uint32_t length;
    };
    static const char* HeapData(const Heap* heap) { return reinterpret_cast<const char*>(heap + 1); }

    // Byte 0 with its low bit set marks inline text (length in the upper bits);
    // otherwise the word is a pointer to a Heap block (heap blocks are at least
    // 2-aligned, so their low bit is clear), or null for the empty text.
    bool IsInline() const { return word[0] & 1; }
    const Heap* HeapBlock() const
    {
        Heap* heap;
        std::memcpy(&heap, word, sizeof heap);
        return heap;
    }
    void Release();

    alignas(8) uint8_t word[8] = {};
};

static_assert(sizeof(CompactText) == 8);

}  // namespace Rozideve
