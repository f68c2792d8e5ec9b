#pragma once

#include "tovk/measurement/chart_view.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

class QPainter;

namespace tovk {

class PlotArea;

// Zoom, pan and two cursors on a recorder's plot, by mouse and keys:
// - the wheel zooms about the mouse, a dragged rectangle zooms to it;
// - the right button, or the left with Shift, drags the view along;
// - "+" and "-" zoom about the middle, the arrow keys pan, "0" shows all;
// - a click sets cursor 1, a click with Ctrl cursor 2; "1" and "2" choose
//   the cursor that "," and "." move sample by sample; Entf removes both;
// - Ctrl+C copies the cursor readout.
// The x axis is time in milliseconds from the recording's origin; the y
// axis zooms too only where the recorder says so (the X-Y recorder, whose
// cursors then stand for samples, not times). While the view is zoomed or
// a cursor is set the plot is drawn from the data by the recorder's
// painter, at most once per frame; otherwise it shows its kept picture.
class ChartInspector : public QObject {
    Q_OBJECT

public:
    enum class Axes { Time, Both };
    ChartInspector(PlotArea* plot, Axes axes, QObject* parent);
    Axes axes() const { return axes_; }

    ChartView& view() { return view_; }
    const ChartView& view() const { return view_; }
    void setFull(AxisSpan x, AxisSpan y);
    void showAll();

    // Pixel positions of axis values on the plot, and back.
    double pixelX(double x) const;
    double pixelY(double y) const;
    double xAt(double px) const;
    double yAt(double py) const;

    std::optional<double> cursor(int which) const { return cursors_[which]; }
    void setCursor(int which, std::optional<double> x);
    int activeCursor() const { return active_; }
    void clearCursors();

    // How the recorder draws its data in the current view.
    void setPainter(std::function<void(QPainter&)> painter) { painter_ = std::move(painter); }
    // Where a cursor goes from `x` one sample in `direction` (−1 or 1),
    // and where a click at `x`, `y` sets it (a time, or the X-Y recorder's
    // nearest sample).
    void setStepper(std::function<std::optional<double>(double x, int direction)> step) { step_ = std::move(step); }
    void setPicker(std::function<std::optional<double>(double x, double y)> pick) { pick_ = std::move(pick); }
    // Something besides zoom and cursors wants the drawn view (runs shown).
    void setDrawnFromData(bool on);
    bool drawsFromData() const;
    // Marks on the time axis (a program's events): drawn over the data.
    void setMarkers(std::vector<ChartMarker> markers);

    // The recording grew to `end`, or changed otherwise: the view follows
    // the newest data if it showed them, and the plot repaints by the next
    // frame.
    void dataChanged(std::optional<double> end = std::nullopt);
    // Draws the cursors and a rectangle being dragged (the painter calls
    // it last).
    void paintCursors(QPainter& painter) const;
    // Draws the marks in the view, dotted from top to `bottom`, each with
    // its text as long as the texts do not run into each other.
    void paintMarkers(QPainter& painter, int bottom) const;

    // One frame: the plot repaints at most this often.
    static constexpr int kFrameMs = 16;

signals:
    void cursorsChanged();
    void viewChanged();
    // Ctrl+C on the plot: the recorder copies what the cursors read.
    void copyRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool key(int key, Qt::KeyboardModifiers modifiers);
    void wheel(QPoint at, int degrees);
    void zoomAbout(double factor, QPointF at);
    void pan(double dxPixels, double dyPixels);
    void click(QPoint at, bool second);
    void stepCursor(int direction);
    void placeActiveCursor();
    void changedView();
    void updateDrawing();
    void scheduleRepaint();

    PlotArea* plot_;
    Axes axes_;
    ChartView view_;
    std::array<std::optional<double>, 2> cursors_;
    int active_ = 0;
    bool drawnFromData_ = false;
    std::function<void(QPainter&)> painter_;
    std::function<std::optional<double>(double, int)> step_;
    std::function<std::optional<double>(double, double)> pick_;
    QTimer frame_;
    bool dirty_ = false;
    // A drag in progress: where it began and whether it zooms or pans.
    enum class Drag { None, Zoom, Pan };
    Drag drag_ = Drag::None;
    QPoint pressedAt_, lastAt_;
    QRect rubberBand_;
};

} // namespace tovk
