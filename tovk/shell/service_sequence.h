#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tovk {

// The service sequence typed on the start screen: nine characters that
// toggle whether the settings dialog offers the card option. The sequence is
// held with every character code raised by one, so that it does not stand
// in the program as plain text.
class ServiceSequence {
public:
    static constexpr std::u16string_view kStored = u"upwjlbsuf";

    // One typed character. True when it completed the sequence; the match
    // then starts over. A character that does not continue the match resets
    // it and does not itself begin a new one.
    bool feed(char16_t typed)
    {
        if (index_ < kStored.size() && char16_t(kStored[index_] - 1) == typed) {
            buffer_[index_++] = char16_t(typed + 1);
            if (std::u16string_view(buffer_.data(), index_) == kStored) {
                reset();
                return true;
            }
            return false;
        }
        reset();
        return false;
    }

    std::size_t matched() const { return index_; }

private:
    void reset()
    {
        index_ = 0;
        buffer_.fill(0);
    }

    std::size_t index_ = 0;
    std::array<char16_t, 20> buffer_{};
};

} // namespace tovk
