/*
 * Moves and scales a visible window over a growing time range. zoom and moveTo set the window
 * freely, let clamp() push it back into range, and only then decide from its end whether it
 * follows.
 */
#include "tovk/interpreter/timeline_span.h"

#include <algorithm>
#include <cmath>

namespace tovk {

void TimelineSpan::setTotal(double totalMs)
{
    total_ = std::max(0.0, totalMs);
    if (follows_) start_ = std::max(0.0, extent() - length_);
    clamp();
}

void TimelineSpan::showAll()
{
    start_ = 0.0;
    length_ = extent();
    follows_ = true;
}

void TimelineSpan::zoom(double factor, double aroundMs)
{
    // Written as a negation so that NaN is turned away too.
    if (!(factor > 0.0)) return;
    const double newLength = std::clamp(length_ * factor, kShortestMs, extent());
    // Window 0 to 20000, factor 0.5 around 5000: the share is 0.25, so the new start is 2500.
    const double share = length_ > 0.0 ? (aroundMs - start_) / length_ : 0.0;
    start_ = aroundMs - share * newLength;
    length_ = newLength;
    clamp();
    follows_ = end() >= extent();
}

void TimelineSpan::pan(double deltaMs)
{
    moveTo(start_ + deltaMs);
}

void TimelineSpan::moveTo(double startMs)
{
    start_ = startMs;
    clamp();
    follows_ = end() >= extent();
}

void TimelineSpan::clamp()
{
    // Length first: a length beyond the extent would make the upper bound for the start negative,
    // which std::clamp does not allow.
    length_ = std::clamp(length_, kShortestMs, extent());
    start_ = std::clamp(start_, 0.0, extent() - length_);
}

double axisStepMs(double lengthMs, double width, double minPixels)
{
    if (!(lengthMs > 0.0) || !(width > 0.0)) return 1.0;
    const double least = lengthMs * minPixels / width;
    // For a least step of 800 this is 100; 100, 200 and 500 fall short, so the next round gives
    // 1000.
    double power = std::pow(10.0, std::floor(std::log10(std::max(least, 1e-9))));
    for (;;) {
        for (const double m : {1.0, 2.0, 5.0})
            if (m * power >= least) return std::max(1.0, m * power);
        power *= 10.0;
    }
}

} // namespace tovk
