#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace korvel {

class TextHeap;

// A text of 0 to 255 characters stored in exactly its length plus one byte
// (the length, then the characters), counted against a TextHeap. It owns its
// bytes; destroying it or freeHeapString gives them back.
class HeapText {
public:
    HeapText() = default;
    HeapText(HeapText&& other) noexcept;
    HeapText& operator=(HeapText&& other) noexcept;
    ~HeapText();

    std::string_view text() const;
    int length() const { return bytes_ ? bytes_[0] : 0; }
    bool empty() const { return length() == 0; }

private:
    friend class TextHeap;
    void release();

    TextHeap* heap_ = nullptr;
    std::unique_ptr<unsigned char[]> bytes_;
};

// The heap the editor's lines live on, with a byte budget so that the
// memory-full condition can be reached (and tested) on a modern machine.
class TextHeap {
public:
    static constexpr std::size_t kDefaultBudget = 8 * 1024 * 1024;

    explicit TextHeap(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

    // newHeapString: a heap copy of the text (cut to 255 characters), or
    // nullopt when the budget has no room for it.
    std::optional<HeapText> newHeapString(std::string_view text);

    // Largest block still to be had, capped at 32767 (largestFreeBlock).
    int largestFreeBlock() const;

    std::size_t used() const { return used_; }
    std::size_t budget() const { return budget_; }
    void setBudget(std::size_t bytes) { budget_ = bytes; }

private:
    friend class HeapText;
    std::size_t budget_;
    std::size_t used_ = 0;
};

// freeHeapString: gives the text's bytes back now; the text becomes empty.
void freeHeapString(HeapText& text);
int heapStringLength(const HeapText& text);

// findText: the first column (from 1) at or after `start` where `pattern`
// occurs in `text`, or 0. With ignoreCase only a..z and A..Z are folded.
// An empty pattern matches at start while start <= length of text + 1.
int findText(std::string_view pattern, std::string_view text, int start, bool ignoreCase);

} // namespace korvel
