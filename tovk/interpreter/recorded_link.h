#pragma once

#include "tovk/device/device_link.h"

#include <array>

namespace tovk {

// The last value of each reading a program took; -1 for one it has not
// taken yet. The run dialog shows them as live values, so that watching a
// run costs no extra exchange with the Kubel.
struct LastReadings {
    std::array<int, 4> analog{-1, -1, -1, -1}; // A to D, raw 0..255
    int digitalInputs = -1;
    int startButton = -1; // 1 pressed, 0 not
};

// The device link as the interpreter uses it: every call goes straight to
// the link, and each reading is kept in LastReadings on the way back.
class RecordedLink {
public:
    explicit RecordedLink(DeviceLink& link) : link_(link), clock_(link.clock()) {}

    int readAnalogInput(int channel)
    {
        const int value = link_.readAnalogInput(channel);
        if (channel >= 1 && channel <= 4) last_.analog[static_cast<std::size_t>(channel - 1)] = value;
        return value;
    }
    int readDigitalInputs() { return last_.digitalInputs = link_.readDigitalInputs(); }
    int readStartButton() { return last_.startButton = link_.readStartButton(); }
    int writeDigitalOutputs(int pattern) { return link_.writeDigitalOutputs(pattern); }
    // False while the port is gone, and once the device came back at its
    // path alone during the run (it may be another one): the readings are
    // no measurements of this run then.
    bool valuesCome() const { return link_.valuesCome() && link_.deviceGeneration() == device_; }

    IoState& io() { return link_.io(); }
    const IoState& io() const { return link_.io(); }
    kubel::Clock& clock() { return clock_; }
    const kubel::Clock& clock() const { return clock_; }

    const LastReadings& last() const { return last_; }
    // At the start of a run.
    void forgetReadings()
    {
        last_ = LastReadings{};
        device_ = link_.deviceGeneration();
    }

private:
    DeviceLink& link_;
    kubel::Clock& clock_;
    LastReadings last_;
    std::uint64_t device_ = link_.deviceGeneration();
};

} // namespace tovk
