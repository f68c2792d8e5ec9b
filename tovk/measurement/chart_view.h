#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tovk {

// A stretch of one chart axis, in the axis's own unit (milliseconds on a
// time axis, raw readings or a quantity on a value axis).
struct AxisSpan {
    double low = 0;
    double high = 1;

    double width() const { return high - low; }
    bool contains(double v) const { return v >= low && v <= high; }
    // Where `v` lies from low (0) to high (1).
    double fraction(double v) const { return width() > 0 ? (v - low) / width() : 0; }
    double at(double fraction) const { return low + fraction * width(); }
    bool operator==(const AxisSpan&) const = default;
};

// The step between labelled lines of an axis: 1, 2 or 5 times a power of
// ten, the smallest that splits `width` into at most `maxSteps` steps.
double axisStep(double width, int maxSteps);
// The multiples of axisStep inside `span`, from low to high.
std::vector<double> axisTicks(const AxisSpan& span, int maxSteps);

// Something that happened at a moment of the recording, drawn as a line on
// the time axis with a short text (for one, a program's events).
struct ChartMarker {
    double x = 0;
    std::string text;
};

// What part of a recording a chart shows. The full extent is what "Alles
// zeigen" returns to: the whole sweep or sheet. Zoom and pan stay inside
// it; a zoomed view that shows the newest data keeps showing it as more
// arrives, one that shows an earlier stretch stays where it is.
class ChartView {
public:
    ChartView(AxisSpan fullX = {}, AxisSpan fullY = {});

    const AxisSpan& x() const { return x_; }
    const AxisSpan& y() const { return y_; }
    const AxisSpan& fullX() const { return fullX_; }
    const AxisSpan& fullY() const { return fullY_; }
    bool isFull() const { return x_ == fullX_ && y_ == fullY_; }

    // A new extent; a view showing all of the old one shows all of the new.
    void setFull(AxisSpan x, AxisSpan y);
    void showAll();

    // `factor` below 1 zooms in, above 1 out, about the point at `centre`
    // (in axis units), which stays where it is on the screen.
    void zoomX(double factor, double centre);
    void zoomY(double factor, double centre);
    // Shows the given stretch (a dragged rectangle), within the extent.
    void zoomTo(AxisSpan x, AxisSpan y);
    void zoomToX(AxisSpan x) { zoomTo(x, y_); }
    // Moves the view by `delta` axis units, stopping at the extent's edges.
    void panX(double delta);
    void panY(double delta);

    // The newest data now reach `end` on the time axis.
    void dataReached(double end);

    // The narrowest view a zoom reaches, as a share of the extent.
    static constexpr double kSmallestShare = 1e-6;

    // Markers on the time axis; those inside the view are drawn.
    void setMarkers(std::vector<ChartMarker> markers) { markers_ = std::move(markers); }
    std::vector<ChartMarker> visibleMarkers() const;
    bool hasMarkers() const { return !markers_.empty(); }

private:
    static AxisSpan zoomed(const AxisSpan& span, const AxisSpan& full, double factor, double centre);
    static AxisSpan clamped(AxisSpan span, const AxisSpan& full);
    static AxisSpan panned(const AxisSpan& span, const AxisSpan& full, double delta);

    AxisSpan fullX_, fullY_;
    AxisSpan x_, y_;
    double end_ = 0; // where the newest data reach on the time axis
    std::vector<ChartMarker> markers_;
};

} // namespace tovk
