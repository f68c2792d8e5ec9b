#pragma once

namespace tovk {

// The stretch of a run's timeline that a view shows, in milliseconds from
// the start of the run, and how it moves: zoom around a moment, pan, show
// everything. While it follows, the view keeps the newest moment at its
// right edge as the run goes on; panning or zooming away from the end stops
// that, coming back to the end starts it again.
class TimelineSpan {
public:
    // The shortest stretch shown, and what a view shows of a run that has
    // barely begun.
    static constexpr double kShortestMs = 10.0;
    static constexpr double kFirstMs = 10000.0;

    double start() const { return start_; }
    double length() const { return length_; }
    double end() const { return start_ + length_; }
    bool follows() const { return follows_; }

    // The run is now `totalMs` long.
    void setTotal(double totalMs);
    double total() const { return total_; }

    // Everything from 0 to the total (at least kFirstMs), following.
    void showAll();
    // `factor` < 1 zooms in, > 1 out; `aroundMs` stays where it is.
    void zoom(double factor, double aroundMs);
    void pan(double deltaMs);
    void moveTo(double startMs);

    // Places on a view `width` pixels wide.
    double xOf(double ms, double width) const { return (ms - start_) * width / length_; }
    double msAt(double x, double width) const { return start_ + x * length_ / width; }

private:
    void clamp();
    // The stretch that can be shown: the run, but at least kFirstMs.
    double extent() const { return total_ > kFirstMs ? total_ : kFirstMs; }

    double start_ = 0.0;
    double length_ = kFirstMs;
    double total_ = 0.0;
    bool follows_ = true;
};

// The distance of the time axis' marks in ms: 1, 2 or 5 times a power of
// ten, the smallest that leaves at least `minPixels` between two marks of a
// view `width` pixels wide showing `lengthMs`.
double axisStepMs(double lengthMs, double width, double minPixels);

} // namespace tovk
