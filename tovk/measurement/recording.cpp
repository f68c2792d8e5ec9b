/*
 * Keeps a bounded queue of samples and, in step with it, a queue of summaries of 256 samples each.
 * An append at the bound drops the oldest sample first, then folds the new one into the last
 * summary and stores it.
 */
#include "tovk/measurement/recording.h"

#include <algorithm>
#include <atomic>

namespace tovk {

void Recording::append(const Sample& sample)
{
    if (samples_.size() >= bound_) {
        samples_.pop_front();
        ++dropped_;
        // The front block goes only when all 256 of its samples are dropped: after 2000 drops, 7
        // are gone.
        if (dropped_ % kBlockSize == 0) {
            blocks_.pop_front();
            ++firstBlock_;
        }
    }
    // Before push_back, because summarise() takes samples_.size() as the new sample's position.
    summarise(sample);
    samples_.push_back(sample);
}

void Recording::summarise(const Sample& sample)
{
    const std::size_t index = dropped_ + samples_.size();
    if (index % kBlockSize == 0) blocks_.emplace_back();
    Block& block = blocks_.back();
    for (int i = 0; i < 4; ++i) {
        if (!sample.hasAnalog(i)) continue;
        block.low[i] = std::min(block.low[i], sample.analog[i]);
        block.high[i] = std::max(block.high[i], sample.analog[i]);
    }
    if (sample.hasDigital()) {
        block.digitalAny |= sample.digital;
        block.digitalAll &= sample.digital;
    }
    block.present |= sample.present;
}

std::uint64_t Recording::freshGeneration()
{
    // Recordings are made on the window's thread and on the reader's worker.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void Recording::replace(Recording&& other)
{
    *this = std::move(other);
    generation_ = freshGeneration();
}

void Recording::clear()
{
    samples_.clear();
    samples_.shrink_to_fit();
    blocks_.clear();
    firstBlock_ = 0;
    dropped_ = 0;
    origin_ = 0;
    generation_ = freshGeneration();
}

} // namespace tovk
