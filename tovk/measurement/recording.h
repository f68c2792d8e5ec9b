#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace tovk {

// One sample as a recorder drew it: the time on the recorder clock since the
// recording began, the raw byte of each analog input that was read and the
// digital inputs (bits 0..3) when they were read.
struct Sample {
    std::uint32_t ms = 0;
    std::array<std::uint8_t, 4> analog{}; // by input A..D
    std::uint8_t digital = 0;
    std::uint8_t present = 0; // bits 0..3: analog A..D read; bit 4: digital

    static constexpr std::uint8_t kDigital = 1u << 4;
    bool hasAnalog(int input) const { return (present >> input) & 1u; }
    bool hasDigital() const { return (present & kDigital) != 0; }
    void setAnalog(int input, int raw)
    {
        analog[input] = static_cast<std::uint8_t>(raw);
        present |= static_cast<std::uint8_t>(1u << input);
    }
    void setDigital(int pattern)
    {
        digital = static_cast<std::uint8_t>(pattern & 15);
        present |= kDigital;
    }
};

// The samples of the current sheet or sweep, in memory. Bounded: beyond the
// bound the oldest are dropped and counted, so that an export can say so.
class Recording {
public:
    // A day at the recorders' fastest rate (one sample per 10 ms tick);
    // about 100 MB when full.
    static constexpr std::size_t kDefaultBound = 24u * 3600u * 100u;

    explicit Recording(std::size_t bound = kDefaultBound) : bound_(bound > 0 ? bound : 1) {}

    void append(const Sample& sample);
    // A new recording: nothing kept, nothing dropped.
    void clear();

    const std::deque<Sample>& samples() const { return samples_; }
    std::size_t dropped() const { return dropped_; }
    std::size_t bound() const { return bound_; }
    bool empty() const { return samples_.empty(); }
    // Counts the clears: a reader that copies the samples in steps (the
    // export) sees that they were replaced in between.
    std::uint64_t generation() const { return generation_; }

private:
    std::deque<Sample> samples_;
    std::size_t bound_;
    std::size_t dropped_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace tovk
