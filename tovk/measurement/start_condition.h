#pragma once

#include "tovk/measurement/recording.h"

#include <cstdint>
#include <deque>

namespace tovk {

// A sweep that starts when an analog input crosses a level: the moment of
// the crossing becomes t = 0, and the samples of a short stretch before it
// are kept with negative times.
struct StartCondition {
    enum class Edge { Rising, Falling };
    int input = 0;      // A..D as 0..3
    int levelRaw = 128; // the level as a raw reading
    Edge edge = Edge::Rising;
    std::uint32_t beforeMs = 0; // the stretch kept before the trigger
};

// Watches the samples taken while a sweep waits for its condition. A
// crossing needs a reading on the far side first: an input that is already
// above the level when the watch begins does not start a rising sweep
// until it has been below it.
class TriggerWatch {
public:
    explicit TriggerWatch(StartCondition condition) : condition_(condition) {}

    // True when this sample meets the condition; it is then the first
    // sample at or after the trigger.
    bool feed(const Sample& sample);
    bool triggered() const { return triggered_; }

    // After the trigger: the samples of the stretch before it and the
    // trigger sample, on the clock the samples were stamped with, as a
    // recording whose origin is the trigger.
    Recording takeRecording(std::size_t bound = Recording::kDefaultBound);

private:
    StartCondition condition_;
    std::deque<Sample> kept_;
    bool armed_ = false;
    bool triggered_ = false;
};

} // namespace tovk
