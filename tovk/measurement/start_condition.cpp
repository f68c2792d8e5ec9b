/*
 * Waits for a crossing while holding a sliding stretch of recent samples, then hands that stretch
 * over as the beginning of a recording.
 */
#include "tovk/measurement/start_condition.h"

namespace tovk {

bool TriggerWatch::feed(const Sample& sample)
{
    if (triggered_ || !sample.hasAnalog(condition_.input)) return false;
    const int value = sample.analog[condition_.input];
    const bool rising = condition_.edge == StartCondition::Edge::Rising;
    const bool beyond = rising ? value >= condition_.levelRaw : value <= condition_.levelRaw;

    kept_.push_back(sample);
    while (!kept_.empty() && sample.ms - kept_.front().ms > condition_.beforeMs) kept_.pop_front();

    if (beyond && armed_) {
        triggered_ = true;
        return true;
    }
    if (!beyond) armed_ = true;
    return false;
}

Recording TriggerWatch::takeRecording(std::size_t bound)
{
    Recording recording(bound);
    if (!triggered_) return recording;
    for (const Sample& s : kept_) recording.append(s);
    // The last sample kept is the trigger, because feed() takes nothing more once it has
    // triggered. It must be read before kept_ is cleared.
    recording.setOrigin(kept_.back().ms);
    kept_.clear();
    return recording;
}

} // namespace tovk
