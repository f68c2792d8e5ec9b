#pragma once

#include "tovk/device/device_link.h"
#include "tovk/interpreter/run_timeline.h"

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
// the link, and each reading is kept in LastReadings on the way back and
// noted on the run's timeline, as is each pattern the link took.
class RecordedLink {
public:
    explicit RecordedLink(DeviceLink& link) : link_(link), clock_(link.clock()) {}

    int readAnalogInput(int channel)
    {
        const auto timeOuts = link_.receiveTimeOuts();
        const int value = link_.readAnalogInput(channel);
        if (channel >= 1 && channel <= 4) last_.analog[static_cast<std::size_t>(channel - 1)] = value;
        if (timeline_) timeline_->analogRead(channel, measured(timeOuts) ? value : -1);
        return value;
    }
    int readDigitalInputs()
    {
        const auto timeOuts = link_.receiveTimeOuts();
        last_.digitalInputs = link_.readDigitalInputs();
        if (timeline_) timeline_->inputsRead(measured(timeOuts) ? last_.digitalInputs : -1);
        return last_.digitalInputs;
    }
    int readStartButton()
    {
        const auto timeOuts = link_.receiveTimeOuts();
        last_.startButton = link_.readStartButton();
        if (timeline_) timeline_->startButtonRead(measured(timeOuts) ? last_.startButton : -1);
        return last_.startButton;
    }
    // A pattern whose bytes could not be sent is not noted: the Kubel may
    // never have seen it.
    int writeDigitalOutputs(int pattern)
    {
        const int result = link_.writeDigitalOutputs(pattern);
        if (timeline_ && result == 0) timeline_->outputs(pattern);
        return result;
    }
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
    void noteOn(RunTimeline* timeline) { timeline_ = timeline; }

private:
    // A reading that timed out, or one of a broken link, is a 0 for the
    // program but no measurement: the timeline notes it without a value.
    bool measured(std::uint64_t timeOutsBefore) const
    {
        return valuesCome() && link_.receiveTimeOuts() == timeOutsBefore;
    }

    DeviceLink& link_;
    kubel::Clock& clock_;
    LastReadings last_;
    std::uint64_t device_ = link_.deviceGeneration();
    RunTimeline* timeline_ = nullptr;
};

} // namespace tovk
