/*
 * Computes the pixel positions of a needle meter: ticks, needle, pivot and value field. layout()
 * must run first, since the other methods read the input it stores and the margins and radius it
 * derives. Angles count from the vertical, negative to the left, and only vertical distances pass
 * through the display aspect.
 */
#include "tovk/instruments/meter_geometry.h"

#include <algorithm>
#include <cmath>

namespace tovk {

// An unusable aspect leaves the distance unscaled. With 100 by 150, a distance of 110 becomes 165.
int DisplayAspect::scale(int distance) const
{
    if (horizontal <= 0 || vertical <= 0) return distance;
    return static_cast<int>(std::lround(static_cast<double>(distance) * vertical / horizontal));
}

// The returned views point into `text`, whose characters must outlive them. "A;0;;1" gives caption
// "A" and three labels, the middle one empty; "A" alone gives a count of 0.
ScaleText splitScaleText(std::string_view text)
{
    ScaleText result;
    if (text.empty()) return result;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(';', start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    result.caption = fields.front();
    result.labels.assign(fields.begin() + 1, fields.end());
    result.labelFieldCount = static_cast<int>(fields.size()) - 1;
    return result;
}

void MeterGeometry::layout(const Input& input)
{
    input_ = input;
    const int n = std::max(0, input.tickCount);
    const int c = input.width / 2;
    const int labels = input.labelFieldCount;
    top_ = (3 * input.charHeight) / 2;
    // Eleven ticks and six labels give 10 / 5 = 2, a label at every second tick. The conditions
    // prevent a division by zero and a step of 0.
    labelStep_ = (labels > 1 && n > labels) ? (n - 1) / (labels - 1) : 1;

    const double r1 = 0.9 * c;
    const double r2 = c;
    const double r3 = 1.1 * c;
    const double step = n >= 2 ? kQuarterTurn / (n - 1) : 0.0;
    // An odd count starts with one tick on the vertical, an even count with a pair half a step
    // either side. Ten ticks are 10 degrees apart, so the first pair is at 5 degrees.
    double angle = (n % 2 == 1) ? 0.0 : step / 2;

    ticks_.assign(static_cast<std::size_t>(n), MeterTick{});
    if (n >= 1) {
        int i = (n - 1) / 2;
        int j = n / 2;
        // Works outwards from the middle in mirrored pairs; with an odd count the first pair is
        // the same tick.
        while (i >= 0) {
            const double k = std::cos(angle);
            // Horizontal offset by Pythagoras. fabs() keeps a tiny negative rounding result out of
            // the square root.
            auto side = [&](double r) { return static_cast<int>(std::sqrt(std::fabs(r * r - (k * r) * (k * r)))); };
            auto rise = [&](double r) { return static_cast<int>(r3 - k * r); };
            auto outer = [&](int index) { return index % labelStep_ == 0 ? r3 : r2; };
            const int y1 = top_ + input.aspect.scale(rise(r1));
            ticks_[i] = {c - side(r1), y1, c - side(outer(i)), top_ + input.aspect.scale(rise(outer(i)))};
            ticks_[j] = {c + side(r1), y1, c + side(outer(j)), top_ + input.aspect.scale(rise(outer(j)))};
            angle += step;
            --i;
            ++j;
        }
    }

    dialBottom_ = c / 2 + top_ + input.charHeight;
    radius_ = r3;
    pivot_ = {c, top_ + input.aspect.scale(static_cast<int>(r3))};
}

// Maps the range linearly to 45 degrees either side of the vertical. For 0..100, the value 100
// gives (1 - 0.5) * 90 = 45 degrees; values outside may swing on to 54.
double MeterGeometry::needleAngle(int value) const
{
    const int span = input_.maximum - input_.minimum;
    if (span == 0) return -kQuarterTurn / 2; // an empty range rests at the left stop
    double angle = (static_cast<double>(value - input_.minimum) / span - 0.5) * kQuarterTurn;
    return std::clamp(angle, -kNeedleStop, kNeedleStop);
}

MeterPoint MeterGeometry::needleTip(int value) const
{
    const double angle = needleAngle(value);
    const double k = std::cos(angle) * radius_;
    const int side = static_cast<int>(std::sqrt(std::fabs(radius_ * radius_ - k * k)));
    MeterPoint tip;
    // The root has lost the sign, so the angle decides the side.
    tip.x = side * (angle < 0 ? -1 : 1) + input_.width / 2;
    tip.y = input_.aspect.scale(static_cast<int>(radius_ - k)) + top_;
    return tip;
}

MeterGeometry::Rect MeterGeometry::valueField() const
{
    Rect r;
    r.x = (input_.width - 6 * input_.charWidth) / 2;
    r.y = (input_.height - dialBottom_ - input_.charHeight) / 2 + dialBottom_;
    r.width = 6 * input_.charWidth;
    r.height = input_.charHeight + 2;
    return r;
}

// The extra column keeps the rectangle one pixel wide when the needle stands vertical, where tip
// and centre coincide.
MeterGeometry::Rect MeterGeometry::needleRect(MeterPoint tip) const
{
    const int centre = input_.width / 2;
    const int left = std::min(tip.x, centre);
    const int right = std::max(tip.x, centre) + 1;
    return {left, tip.y, right - left, dialBottom_ - tip.y};
}

} // namespace tovk
