/*
 * Stores short texts as length-prefixed blocks and finds patterns in texts. newHeapString charges
 * a block to its TextHeap, and release, reached through destruction, move assignment or
 * freeHeapString, credits it back. Each HeapText points to its heap, so the heap must outlive its
 * texts and stay at its address.
 */
#include "korvel/textui/heap_text.h"

#include "codepage/codepage.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace korvel {

HeapText::HeapText(HeapText&& other) noexcept
    : heap_(std::exchange(other.heap_, nullptr)), bytes_(std::move(other.bytes_))
{}

HeapText& HeapText::operator=(HeapText&& other) noexcept
{
    if (this != &other) {
        // The old block must be credited before heap_ is overwritten.
        release();
        heap_ = std::exchange(other.heap_, nullptr);
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

HeapText::~HeapText()
{
    release();
}

std::string_view HeapText::text() const
{
    if (!bytes_) return {};
    return {reinterpret_cast<const char*>(bytes_.get() + 1), bytes_[0]};
}

void HeapText::release()
{
    // The charge is computed from the length byte, so this comes before the reset: five characters
    // give back 6.
    if (bytes_ && heap_) heap_->used_ -= static_cast<std::size_t>(bytes_[0]) + 1;
    bytes_.reset();
    heap_ = nullptr;
}

std::optional<HeapText> TextHeap::newHeapString(std::string_view text)
{
    std::size_t length = std::min<std::size_t>(text.size(), 255);
    std::size_t size = length + 1;
    if (used_ + size > budget_) return std::nullopt;
    HeapText h;
    h.bytes_.reset(new (std::nothrow) unsigned char[size]);
    if (!h.bytes_) return std::nullopt;
    h.bytes_[0] = static_cast<unsigned char>(length);
    std::memcpy(h.bytes_.get() + 1, text.data(), length);
    h.heap_ = this;
    used_ += size;
    return h;
}

int TextHeap::largestFreeBlock() const
{
    // setBudget may go below used_; the test keeps the unsigned difference from wrapping.
    std::size_t free = used_ < budget_ ? budget_ - used_ : 0;
    return static_cast<int>(std::min<std::size_t>(free, 32767));
}

void freeHeapString(HeapText& text)
{
    text = HeapText{};
}

int heapStringLength(const HeapText& text)
{
    return text.length();
}

int findText(std::string_view pattern, std::string_view text, int start, bool ignoreCase)
{
    start = std::max(start, 1);
    // Last column where the pattern still fits: "lo" in "hello" gives 5 - 2 + 1 = 4. The casts let
    // it go negative for a longer pattern.
    const int last = static_cast<int>(text.size()) - static_cast<int>(pattern.size()) + 1;
    if (start > last) return 0;
    for (int c = start; c <= last; ++c) {
        bool same = true;
        for (std::size_t i = 0; i < pattern.size() && same; ++i) {
            const char p = pattern[i];
            const char t = text[static_cast<std::size_t>(c - 1) + i];
            same = ignoreCase ? kubel::codepage::asciiUpper(p) == kubel::codepage::asciiUpper(t) : p == t;
        }
        if (same) return c;
    }
    return 0;
}

} // namespace korvel
