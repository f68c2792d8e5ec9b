#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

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

    // Samples come in time order: their times never decrease.
    void append(const Sample& sample);
    // A new recording: nothing kept, nothing dropped, the origin at 0.
    void clear();
    // Takes the samples of `other` (a file read, a sweep that waited for
    // its condition); counts as a clear for readers of the generation.
    void replace(Recording&& other);

    const std::deque<Sample>& samples() const { return samples_; }
    std::size_t size() const { return samples_.size(); }
    std::size_t dropped() const { return dropped_; }
    std::size_t bound() const { return bound_; }
    bool empty() const { return samples_.empty(); }
    // Names the samples held: a new value at every clear or replace, never
    // one that another recording has had, and kept when the recording is
    // moved (into a kept run). A reader that copies the samples in steps
    // (the export) sees that they were replaced in between, or finds them
    // again where they were moved to.
    std::uint64_t generation() const { return generation_; }

    // The moment that counts as t = 0, on the samples' clock: 0, or the
    // trigger of a sweep that started on a condition (the samples before it
    // then have negative times).
    std::uint32_t origin() const { return origin_; }
    void setOrigin(std::uint32_t ms) { origin_ = ms; }
    // A sample's time in milliseconds from the origin.
    std::int64_t timeOf(const Sample& sample) const { return std::int64_t(sample.ms) - origin_; }

    // Summaries of kBlockSize consecutive samples (counted from the first
    // sample ever appended, dropped ones included), so that a chart can
    // draw a day of samples per pixel column without visiting each one.
    static constexpr std::size_t kBlockSize = 256;
    struct Block {
        std::array<std::uint8_t, 4> low{255, 255, 255, 255};
        std::array<std::uint8_t, 4> high{};
        std::uint8_t present = 0;     // bits as in Sample::present, of any sample
        std::uint8_t digitalAny = 0;  // inputs high in any sample
        std::uint8_t digitalAll = 15; // inputs high in every sample with digital inputs
    };
    // The summary of the block that holds samples()[index]; only whole
    // blocks inside the kept samples are exact.
    const Block& blockOf(std::size_t index) const { return blocks_[(dropped_ + index) / kBlockSize - firstBlock_]; }
    // Whether samples()[index] begins a block.
    bool beginsBlock(std::size_t index) const { return (dropped_ + index) % kBlockSize == 0; }

private:
    void summarise(const Sample& sample);

    std::deque<Sample> samples_;
    std::deque<Block> blocks_;
    std::size_t firstBlock_ = 0; // block number of blocks_.front()
    std::size_t bound_;
    std::size_t dropped_ = 0;
    std::uint32_t origin_ = 0;
    std::uint64_t generation_ = freshGeneration();

    static std::uint64_t freshGeneration();
};

} // namespace tovk
