#pragma once

#include <cstdint>

namespace tovk {

// The program's pseudo-random numbers: a linear congruential generator that
// always starts from state 1, so every start of the program draws the same
// sequence.
class RandomGenerator {
public:
    // One draw, 0..32767.
    int next()
    {
        state_ = state_ * 22695477u + 1u;
        return static_cast<int>((state_ >> 16) & 32767u);
    }
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = 1;
};

} // namespace tovk
