#include "tovk/measurement/recording.h"

namespace tovk {

void Recording::append(const Sample& sample)
{
    if (samples_.size() >= bound_) {
        samples_.pop_front();
        ++dropped_;
    }
    samples_.push_back(sample);
}

void Recording::clear()
{
    samples_.clear();
    samples_.shrink_to_fit();
    dropped_ = 0;
    ++generation_;
}

} // namespace tovk
