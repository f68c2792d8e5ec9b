/*
 * Picks round axis steps and keeps the visible stretch of a chart inside its full extent. Zooming
 * and panning compute a wished span and pass it through clamped, which limits width and position.
 * When a recording grows, setFull has to come before dataReached, because the pan that follows new
 * data stops at the known extent.
 */
#include "tovk/measurement/chart_view.h"

#include <algorithm>
#include <cmath>

namespace tovk {

double axisStep(double width, int maxSteps)
{
    if (!(width > 0) || maxSteps < 1) return 1;
    const double rough = width / maxSteps;
    // Starts at the power of ten at or below the rough step: for width 7 and 10 steps, rough is
    // 0.7, the tries are 0.1, 0.2, 0.5 and then 1, which is returned.
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (;;) {
        for (double m : {1.0, 2.0, 5.0}) {
            // A little slack, so that 1.0 / 10 steps of 0.1 count as 10.
            if (m * power >= rough * (1 - 1e-9)) return m * power;
        }
        power *= 10;
    }
}

std::vector<double> axisTicks(const AxisSpan& span, int maxSteps)
{
    std::vector<double> ticks;
    const double step = axisStep(span.width(), maxSteps);
    const double slack = step * 1e-9;
    for (double k = std::ceil((span.low - slack) / step); k * step <= span.high + slack; ++k) {
        const double v = k * step;
        // Also turns a negative zero, as from a low end of -0.3 with step 1, into plain 0.
        ticks.push_back(std::abs(v) < slack ? 0.0 : v);
    }
    return ticks;
}

ChartView::ChartView(AxisSpan fullX, AxisSpan fullY) : fullX_(fullX), fullY_(fullY), x_(fullX), y_(fullY) {}

void ChartView::setFull(AxisSpan x, AxisSpan y)
{
    // Has to be compared before the extent is overwritten.
    const bool wasFullX = x_ == fullX_;
    const bool wasFullY = y_ == fullY_;
    fullX_ = x;
    fullY_ = y;
    x_ = wasFullX ? x : clamped(x_, x);
    y_ = wasFullY ? y : clamped(y_, y);
}

void ChartView::showAll()
{
    x_ = fullX_;
    y_ = fullY_;
}

AxisSpan ChartView::clamped(AxisSpan span, const AxisSpan& full)
{
    // The width is limited first: one above the extent would put the upper bound for low below
    // full.low.
    const double width = std::clamp(span.width(), full.width() * kSmallestShare, full.width());
    const double low = std::clamp(span.low, full.low, full.high - width);
    return {low, low + width};
}

AxisSpan ChartView::zoomed(const AxisSpan& span, const AxisSpan& full, double factor, double centre)
{
    if (!(factor > 0)) return span;
    const double width = std::clamp(span.width() * factor, full.width() * kSmallestShare, full.width());
    const double share = span.fraction(std::clamp(centre, span.low, span.high));
    // Keeps centre at the same share of the view: 0 to 100 zoomed by 0.5 about 25 gives width 50,
    // share 0.25 and low 12.5.
    const double low = centre - share * width;
    return clamped({low, low + width}, full);
}

AxisSpan ChartView::panned(const AxisSpan& span, const AxisSpan& full, double delta)
{
    return clamped({span.low + delta, span.high + delta}, full);
}

void ChartView::zoomX(double factor, double centre)
{
    x_ = zoomed(x_, fullX_, factor, centre);
}

void ChartView::zoomY(double factor, double centre)
{
    y_ = zoomed(y_, fullY_, factor, centre);
}

void ChartView::zoomTo(AxisSpan x, AxisSpan y)
{
    if (x.low > x.high) std::swap(x.low, x.high);
    if (y.low > y.high) std::swap(y.low, y.high);
    x_ = clamped(x, fullX_);
    y_ = clamped(y, fullY_);
}

void ChartView::panX(double delta)
{
    x_ = panned(x_, fullX_, delta);
}

void ChartView::panY(double delta)
{
    y_ = panned(y_, fullY_, delta);
}

void ChartView::dataReached(double end)
{
    // The view showed the newest data when their end was inside it.
    const bool followed = x_ != fullX_ && x_.contains(end_) && end_ > x_.low;
    // Within the extent, a view of 40 to 100 with data up to 95 moves to 43 to 103 when the data
    // reach 103; at 98 it stays.
    if (followed && end > x_.high) panX(end - x_.high);
    end_ = end;
}

std::vector<ChartMarker> ChartView::visibleMarkers() const
{
    std::vector<ChartMarker> visible;
    for (const ChartMarker& marker : markers_)
        if (x_.contains(marker.x)) visible.push_back(marker);
    return visible;
}

} // namespace tovk
