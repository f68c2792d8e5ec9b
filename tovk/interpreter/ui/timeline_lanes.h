#pragma once

#include "tovk/interpreter/run_timeline.h"
#include "tovk/interpreter/timeline_span.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace tovk {

// The lanes of the Ablauf window over one time axis: the line that ran,
// Warte (commanded as an outline, actual filled), the four outputs, the
// digital inputs and StartTaster as the program read them, and the analog
// values read, as steps. A value holds from the moment it was read to the
// next reading; before the first one, and after a reading that brought no
// measurement, there is nothing to draw.
//
// A cursor (the "Zeitmarke") follows the mouse or the keys; the runs of
// one line can be marked. Keys: Left/Right to the end of the previous or
// next line (where the values show what the line did), Shift+Left/Right by
// a hundredth of the view, +/- zoom, Page
// Up/Down pan, Home/End to the start or end of the run. Mouse: the wheel
// zooms around the pointer, Shift+wheel pans, dragging pans.
class TimelineLanes : public QWidget {
    Q_OBJECT
public:
    enum class Lane {
        Line,
        Wait,
        Output0,
        Output1,
        Output2,
        Output3,
        Input0,
        Input1,
        Input2,
        Input3,
        StartButton,
        AnalogA,
        AnalogB,
        AnalogC,
        AnalogD,
    };
    static constexpr int kLaneCount = 15;
    static constexpr int kLabelWidth = 92;
    static constexpr int kAxisHeight = 22;

    explicit TimelineLanes(QWidget* parent = nullptr);

    void setTimeline(const RunTimeline* timeline);
    // Takes up what the run has added: the span grows with it.
    void refresh();

    TimelineSpan& span() { return span_; }
    const TimelineSpan& span() const { return span_; }
    // Zoom and pan as the keys and buttons do.
    void zoomBy(double factor);
    void panBy(double share);
    void showAll();

    void setCursorAt(double ms);
    std::optional<double> cursorMs() const { return cursor_; }

    // The runs of `line` are marked; -1 marks none.
    void setMarkedLine(int line);
    int markedLine() const { return marked_; }
    // The start of every run of the marked line that is kept.
    std::vector<std::uint32_t> markedMoments() const;

    // Where things are, for the window and for tests.
    QRect plotRect() const;
    QRect laneRect(Lane lane) const;
    double xOf(double ms) const;
    double msAt(double x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cursorMoved(double ms);
    void spanChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintLabels(QPainter& painter) const;
    void paintAxis(QPainter& painter) const;
    void paintLines(QPainter& painter) const;
    void paintWaits(QPainter& painter) const;
    void paintSteps(QPainter& painter) const;
    void paintMarks(QPainter& painter) const;
    void paintCursor(QPainter& painter) const;
    // The index of the first event that can show in the view: the line or
    // wait that reaches into it from the left included.
    std::size_t firstVisibleEvent() const;
    double endOf(const TimelineEvent& event) const;
    void moveCursorToLineEnd(int direction);
    void keepCursorInView();

    const RunTimeline* timeline_ = nullptr;
    TimelineSpan span_;
    std::optional<double> cursor_;
    int marked_ = -1;
    std::optional<QPoint> dragFrom_;
    double dragStartMs_ = 0.0;
};

} // namespace tovk
