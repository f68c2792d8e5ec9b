#pragma once

// A Kubel on a pseudo-terminal that answers late: each reading command is
// answered after a delay that sweeps from `firstDelayMs` to `lastDelayMs`
// and back to the first, one millisecond more with every answer, and a stall
// holds every answer back until it ends (then all come at once, in order).
// A and B answer 101 and 102 and so on, the digital inputs 0101 (5), the
// start button "not pressed", so that a value shows which command it
// answered. It runs on a thread of its own, in real time.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace tovk::testing {

class FaultyKubelPty {
public:
    FaultyKubelPty(int firstDelayMs, int lastDelayMs);
    ~FaultyKubelPty();
    FaultyKubelPty(const FaultyKubelPty&) = delete;
    FaultyKubelPty& operator=(const FaultyKubelPty&) = delete;

    // The device to open; empty when no pseudo-terminal could be made.
    const std::string& devicePath() const { return devicePath_; }
    // Holds every answer back for `ms` from now.
    void stall(int ms);
    int answers() const { return answers_; }

private:
    void run();

    int master_ = -1;
    int slave_ = -1; // kept open, so that the line stays up between clients
    std::string devicePath_;
    int firstDelayMs_;
    int lastDelayMs_;
    std::atomic<std::int64_t> stallEndsNs_{0};
    std::atomic<int> answers_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace tovk::testing
