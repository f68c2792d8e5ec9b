#include "clock.h"

#include <chrono>
#include <thread>

namespace kubel {

namespace {
std::int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

SteadyClock::SteadyClock() : originNs_(steadyNowNs()) {}

std::uint32_t SteadyClock::milliseconds() const
{
    return static_cast<std::uint32_t>((steadyNowNs() - originNs_) / 1'000'000);
}

void SteadyClock::sleepMilliseconds(std::uint32_t ms)
{
    // sleep_for may wake early on some platforms; loop until the clock agrees.
    const std::uint32_t start = milliseconds();
    while (elapsedSince(start) < ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms - elapsedSince(start)));
    }
}

} // namespace kubel
