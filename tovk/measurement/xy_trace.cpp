/*
 * Joins the successive X-Y points of a recording into lines and keeps those not met before.
 * update() feeds new samples to add(), which orders the ends of a line before isNew() looks it up.
 * `last_` outlives a call, so the next batch connects to the previous one.
 */
#include "tovk/measurement/xy_trace.h"

#include <cstdlib>

namespace tovk {

namespace {
std::uint32_t key(XyTrace::Point p)
{
    return std::uint32_t(p.y) << 8 | p.x;
}

// A short line goes at most this far on either axis.
constexpr int kShortReach = 15;
constexpr std::size_t kShortSteps = (2 * kShortReach + 1) * (2 * kShortReach + 1);
} // namespace

bool XyTrace::update(const Recording& recording)
{
    const bool fresh = recording.generation() != generation_;
    if (fresh) {
        generation_ = recording.generation();
        seen_ = recording.dropped();
        last_.reset();
        lines_.clear();
        knownShort_.clear();
        knownLong_.clear();
    }
    const auto& samples = recording.samples();
    // Samples dropped before they were taken are skipped.
    std::size_t from = seen_ > recording.dropped() ? seen_ - recording.dropped() : 0;
    // With 100 samples seen and 30 dropped, reading resumes at index 70.
    for (auto it = samples.begin() + std::ptrdiff_t(std::min(from, samples.size())); it != samples.end(); ++it) {
        const Sample& s = *it;
        const int first = s.hasAnalog(0) ? 0 : 2;
        // An incomplete pair is skipped without resetting `last_`, so the next line bridges the
        // gap.
        if (s.hasAnalog(first) && s.hasAnalog(first + 1)) add({s.analog[first], s.analog[first + 1]});
    }
    seen_ = recording.dropped() + samples.size();
    return fresh;
}

bool XyTrace::isNew(const Line& line)
{
    const int dx = int(line.to.x) - line.from.x, dy = int(line.to.y) - line.from.y;
    if (std::abs(dx) > kShortReach || std::abs(dy) > kShortReach)
        return knownLong_.insert(key(line.from) << 16 | key(line.to)).second;
    // Allocated at the first short line; update() empties it on a restart, so resizing brings back
    // cleared bits.
    if (knownShort_.empty()) knownShort_.resize(65536 * kShortSteps);
    // For dx = 1, dy = 0 this is 15 * 31 + 16 = 481.
    const std::size_t step = std::size_t(dy + kShortReach) * (2 * kShortReach + 1) + std::size_t(dx + kShortReach);
    const auto bit = knownShort_.begin() + std::ptrdiff_t(key(line.from) * kShortSteps + step);
    if (*bit) return false;
    *bit = true;
    return true;
}

void XyTrace::add(Point point)
{
    if (last_ && *last_ != point) {
        Line line{*last_, point};
        if (key(line.to) < key(line.from)) std::swap(line.from, line.to);
        if (isNew(line)) lines_.push_back(line);
    }
    last_ = point;
}

} // namespace tovk
