#pragma once

#include <cstdint>

namespace kubel {

// The millisecond clock that every time-out, wait, stopwatch, recorder and
// simulation reads. Arithmetic is unsigned 32-bit: the counter wraps after
// about 49 days and differences stay correct across the wrap.
class Clock {
public:
    virtual ~Clock() = default;

    virtual std::uint32_t milliseconds() const = 0;

    // Returns after at least `ms` milliseconds of this clock have passed.
    // The real clock sleeps; the manual clock simply advances.
    virtual void sleepMilliseconds(std::uint32_t ms) = 0;

    std::uint32_t elapsedSince(std::uint32_t start) const { return milliseconds() - start; }
};

// Steady real time, counted from the creation of the clock.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    std::uint32_t milliseconds() const override;
    void sleepMilliseconds(std::uint32_t ms) override;

private:
    std::int64_t originNs_;
};

// A clock for tests: time moves only when the test (or the code's own waits)
// move it, so timing is exact and tests never sleep.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::uint32_t start = 0) : now_(start) {}
    std::uint32_t milliseconds() const override { return now_; }
    void sleepMilliseconds(std::uint32_t ms) override { now_ += ms; }

    void advance(std::uint32_t ms) { now_ += ms; }
    void set(std::uint32_t ms) { now_ = ms; }

private:
    std::uint32_t now_;
};

} // namespace kubel
