#pragma once

#include "clock/clock.h"

#include <cstdint>

namespace tovk {

// Restartable millisecond time base of the time recorder and the input
// logger: points are placed by elapsed time, not by the number of ticks.
class RecorderClock {
public:
    explicit RecorderClock(const kubel::Clock& clock) : clock_(clock), start_(clock.milliseconds()) {}

    void restart() { start_ = clock_.milliseconds(); }
    std::uint32_t elapsed() const { return clock_.milliseconds() - start_; }
    // The last restart on the clock's own time.
    std::uint32_t startedAt() const { return start_; }

private:
    const kubel::Clock& clock_;
    std::uint32_t start_;
};

} // namespace tovk
