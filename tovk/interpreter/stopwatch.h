#pragma once

#include "clock/clock.h"

#include <cstdint>

namespace tovk {

// The stopwatch of "Uhr Start", "Uhr Stop", the condition "Zeit" and the
// write text "Zeit". A stopped stopwatch keeps its elapsed time readable.
class Stopwatch {
public:
    void start(const kubel::Clock& clock)
    {
        running_ = true;
        startMs_ = clock.milliseconds();
    }
    void stop(const kubel::Clock& clock)
    {
        update(clock);
        running_ = false;
    }
    // Brings the elapsed time up to date while running.
    void update(const kubel::Clock& clock)
    {
        if (!running_) return;
        elapsedMs_ = clock.elapsedSince(startMs_);
        elapsedSeconds_ = elapsedMs_ / 1000.0;
    }

    // The elapsed seconds at this moment, without changing the stopwatch.
    double secondsAt(const kubel::Clock& clock) const
    {
        return running_ ? clock.elapsedSince(startMs_) / 1000.0 : elapsedSeconds_;
    }

    bool running() const { return running_; }
    std::uint32_t elapsedMilliseconds() const { return elapsedMs_; }
    double elapsedSeconds() const { return elapsedSeconds_; }

private:
    bool running_ = false;
    std::uint32_t startMs_ = 0;
    std::uint32_t elapsedMs_ = 0;
    double elapsedSeconds_ = 0.0;
};

} // namespace tovk
