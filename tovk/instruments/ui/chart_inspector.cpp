/*
 * Turns mouse and key events of a plot into changes of the visible axis ranges and of two cursors.
 * The events arrive through an event filter; positions are converted between pixels and axis
 * values, and the view object holds the resulting ranges. Changes made by the user lead to
 * updateDrawing(), which decides whether the plot shows its kept picture or is drawn by the
 * recorder's painter. New data takes a slower path through a timer that gathers repaints.
 */
#include "tovk/instruments/ui/chart_inspector.h"

#include "tovk/instruments/ui/plot_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <climits>
#include <cmath>

namespace tovk {

namespace {
constexpr double kZoomStep = 0.8; // one wheel notch or "+"
constexpr double kPanShare = 0.1; // an arrow key moves a tenth of the view
// Compared with the sum of the horizontal and vertical distance: 2 and 1 pixels still count as a
// click, 2 and 2 start a rectangle.
constexpr int kClickSlack = 3;    // a press that moves less is a click
const QColor kCursorColour(255, 255, 255);
} // namespace

ChartInspector::ChartInspector(PlotArea* plot, Axes axes, QObject* parent) : QObject(parent), plot_(plot), axes_(axes)
{
    // The filter sees the plot's events before the plot does, so eventFilter() can keep them from
    // it by returning true.
    plot_->installEventFilter(this);
    plot_->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, which is all that dragging
    // needs.
    plot_->setMouseTracking(false);
    plot_->setAccessibleName(QStringLiteral("Diagramm"));
    plot_->setAccessibleDescription(QStringLiteral(
        "Mausrad oder +/- zoomt, Pfeiltasten verschieben, 0 zeigt alles; Klick setzt Cursor 1, Strg+Klick Cursor 2"));
    frame_.setInterval(kFrameMs);
    frame_.setSingleShot(true);
    connect(&frame_, &QTimer::timeout, this, [this] {
        if (!dirty_) return;
        dirty_ = false;
        plot_->update();
    });
}

void ChartInspector::setFull(AxisSpan x, AxisSpan y)
{
    // Unlike showAll(), this redraws without emitting viewChanged().
    view_.setFull(x, y);
    updateDrawing();
}

void ChartInspector::showAll()
{
    view_.showAll();
    changedView();
}

double ChartInspector::pixelX(double x) const
{
    return view_.x().fraction(x) * plot_->right();
}

double ChartInspector::pixelY(double y) const
{
    // Pixels count downwards while values grow upwards, hence the 1 minus. With bottom() at 201, a
    // value a quarter up the axis lands on 0.75 * 200 = 150.
    return (1 - view_.y().fraction(y)) * (plot_->bottom() - 1);
}

double ChartInspector::xAt(double px) const
{
    // The lower limit of 1 prevents a division by zero while the plot has no size yet.
    return view_.x().at(px / std::max(1, plot_->right()));
}

double ChartInspector::yAt(double py) const
{
    return view_.y().at(1 - py / std::max(1, plot_->bottom() - 1));
}

void ChartInspector::setCursor(int which, std::optional<double> x)
{
    // The index must be 0 or 1. An empty value removes just this cursor, yet it still becomes the
    // one that the step keys act on.
    cursors_[which] = x;
    active_ = which;
    updateDrawing();
    emit cursorsChanged();
}

void ChartInspector::clearCursors()
{
    cursors_ = {};
    active_ = 0;
    updateDrawing();
    emit cursorsChanged();
}

void ChartInspector::setDrawnFromData(bool on)
{
    drawnFromData_ = on;
    updateDrawing();
}

bool ChartInspector::drawsFromData() const
{
    return drawnFromData_ || !view_.isFull() || cursors_[0] || cursors_[1] || view_.hasMarkers();
}

void ChartInspector::setMarkers(std::vector<ChartMarker> markers)
{
    view_.setMarkers(std::move(markers));
    updateDrawing();
}

void ChartInspector::updateDrawing()
{
    // The painter is handed over only when something needs it. Otherwise an installed one is taken
    // away again, which brings back the kept picture.
    if (drawsFromData() && painter_)
        plot_->setViewPainter(painter_);
    else if (plot_->hasViewPainter())
        plot_->setViewPainter({});
    plot_->update();
}

void ChartInspector::dataChanged(std::optional<double> end)
{
    if (end) {
        const AxisSpan before = view_.x();
        view_.dataReached(*end);
        // Listeners hear of a new view only if the data really moved it; a view that stays where
        // it was emits nothing.
        if (view_.x() != before) emit viewChanged();
    }
    if (drawsFromData()) scheduleRepaint();
}

void ChartInspector::scheduleRepaint()
{
    dirty_ = true;
    // A running timer is not restarted, since steady data would then postpone the repaint again
    // and again. Ten changes within 16 ms thus cost one repaint.
    if (!frame_.isActive()) frame_.start();
}

void ChartInspector::changedView()
{
    updateDrawing();
    emit viewChanged();
}

void ChartInspector::zoomAbout(double factor, QPointF at)
{
    // The axis value under the pointer is passed as the point to zoom about, so it has to be
    // computed from the view before the zoom.
    view_.zoomX(factor, xAt(at.x()));
    if (axes_ == Axes::Both) view_.zoomY(factor, yAt(at.y()));
    changedView();
}

void ChartInspector::pan(double dxPixels, double dyPixels)
{
    // The view moves against the drag: 50 pixels to the right on a plot 500 wide, showing 10000
    // ms, shift it by -1000 ms. The vertical sign is the opposite because pixels count downwards.
    view_.panX(-dxPixels / std::max(1, plot_->right()) * view_.x().width());
    if (axes_ == Axes::Both) view_.panY(dyPixels / std::max(1, plot_->bottom() - 1) * view_.y().width());
    changedView();
}

void ChartInspector::wheel(QPoint at, int degrees)
{
    if (degrees == 0) return;
    // One notch of 15 degrees gives the factor 0.8; two notches back, -30 degrees, give 0.8 to the
    // power -2, about 1.56.
    zoomAbout(std::pow(kZoomStep, degrees / 15.0), at);
}

void ChartInspector::click(QPoint at, bool second)
{
    const double x = xAt(at.x());
    // Without a picker the cursor goes exactly where the click was. A picker that finds nothing
    // leaves the old cursor in place.
    const std::optional<double> placed = pick_ ? pick_(x, yAt(at.y())) : std::optional<double>(x);
    if (placed) setCursor(second ? 1 : 0, placed);
}

// A cursor chosen by key appears in the middle of the view.
void ChartInspector::placeActiveCursor()
{
    // A cursor already in view stays put. With both axes its value stands for a sample and cannot
    // be compared with the x range, so being set is enough.
    if (cursors_[active_] && (axes_ == Axes::Both || view_.x().contains(*cursors_[active_]))) return;
    click(QPoint(plot_->right() / 2, plot_->bottom() / 2), active_ == 1);
}

void ChartInspector::stepCursor(int direction)
{
    // The first step key only places the missing cursor; stepping starts with the next one.
    if (!cursors_[active_]) {
        placeActiveCursor();
        return;
    }
    const std::optional<double> next = step_ ? step_(*cursors_[active_], direction) : std::nullopt;
    if (!next) return;
    if (axes_ == Axes::Time && !view_.x().contains(*next)) {
        // Moves the view just far enough to put the cursor on its edge: with 0 to 1000 shown and
        // the next sample at 1010, the shift is 10.
        view_.panX(*next - (direction > 0 ? view_.x().high : view_.x().low));
        emit viewChanged();
    }
    setCursor(active_, next);
}

bool ChartInspector::key(int key, Qt::KeyboardModifiers modifiers)
{
    const QPointF middle(plot_->right() / 2.0, plot_->bottom() / 2.0);
    const double panX = plot_->right() * kPanShare, panY = plot_->bottom() * kPanShare;
    switch (key) {
    case Qt::Key_Plus: zoomAbout(kZoomStep, middle); return true;
    case Qt::Key_Minus: zoomAbout(1 / kZoomStep, middle); return true;
    case Qt::Key_0: showAll(); return true;
    // Left behaves like a drag to the right and so brings earlier times into view.
    case Qt::Key_Left: pan(panX, 0); return true;
    case Qt::Key_Right: pan(-panX, 0); return true;
    case Qt::Key_Up:
        if (axes_ != Axes::Both) return false;
        pan(0, panY);
        return true;
    case Qt::Key_Down:
        if (axes_ != Axes::Both) return false;
        pan(0, -panY);
        return true;
    case Qt::Key_1:
    case Qt::Key_2:
        active_ = key == Qt::Key_1 ? 0 : 1;
        placeActiveCursor();
        // Needed even when the cursor was already in view and setCursor() was not called, because
        // the active cursor may have changed.
        emit cursorsChanged();
        return true;
    case Qt::Key_Comma: stepCursor(-1); return true;
    case Qt::Key_Period: stepCursor(1); return true;
    case Qt::Key_Delete: clearCursors(); return true;
    default: (void)modifiers; return false;
    }
}

bool ChartInspector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != plot_) return false;
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        // Qt reports the wheel in eighths of a degree, so a usual notch of 120 becomes 15.
        wheel(e->position().toPoint(), e->angleDelta().y() / 8);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        plot_->setFocus(Qt::MouseFocusReason);
        pressedAt_ = lastAt_ = e->position().toPoint();
        const bool panning =
            e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier));
        // A plain left press starts as a zoom; whether it was only a click is settled on release.
        drag_ = panning ? Drag::Pan : (e->button() == Qt::LeftButton ? Drag::Zoom : Drag::None);
        return drag_ != Drag::None;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        if (drag_ == Drag::Pan) {
            // The distance is counted from the last move, not from the press, because the view has
            // already followed the earlier moves.
            pan(at.x() - lastAt_.x(), at.y() - lastAt_.y());
        } else if (drag_ == Drag::Zoom && (at - pressedAt_).manhattanLength() > kClickSlack) {
            // On a time axis the rectangle spans the full height, since only the horizontal range
            // will change.
            rubberBand_ = axes_ == Axes::Both
                              ? QRect(pressedAt_, at).normalized()
                              : QRect(QPoint(pressedAt_.x(), 0), QPoint(at.x(), plot_->bottom())).normalized();
            // The rectangle is drawn by the painter through paintCursors(), so a plot showing its
            // kept picture needs the painter for the length of the drag.
            if (!plot_->hasViewPainter()) plot_->setViewPainter(painter_);
            plot_->update();
        }
        lastAt_ = at;
        return drag_ != Drag::None;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const Drag drag = drag_;
        drag_ = Drag::None;
        const QPoint at = e->position().toPoint();
        if (drag == Drag::Zoom) {
            // No rectangle means the pointer never left the click distance.
            if (rubberBand_.isNull()) {
                click(at, e->modifiers() & Qt::ControlModifier);
            } else {
                const QRect r = rubberBand_;
                // Cleared before the view changes, or the next repaint would still show the
                // rectangle.
                rubberBand_ = {};
                const AxisSpan x{xAt(r.left()), xAt(r.right())};
                // The bottom pixel row is the lower value, so it comes first in the span.
                const AxisSpan y = axes_ == Axes::Both ? AxisSpan{yAt(r.bottom()), yAt(r.top())} : view_.y();
                view_.zoomTo(x, y);
                changedView();
            }
        }
        return drag != Drag::None;
    }
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->matches(QKeySequence::Copy)) {
            emit copyRequested();
            return true;
        }
        return key(e->key(), e->modifiers());
    }
    case QEvent::ShortcutOverride: {
        // The plot's keys before the dialog's mnemonics and default button.
        auto* e = static_cast<QKeyEvent*>(event);
        const int k = e->key();
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which key()
        // then handles. Combinations with Alt or Ctrl are left to the dialog, except for copy.
        const bool ours = k == Qt::Key_Plus || k == Qt::Key_Minus || k == Qt::Key_0 || k == Qt::Key_1 ||
                          k == Qt::Key_2 || k == Qt::Key_Comma || k == Qt::Key_Period || k == Qt::Key_Delete;
        if ((ours && !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) || e->matches(QKeySequence::Copy))
            e->accept();
        return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: plot_->update(); return false;
    default: return false;
    }
}

void ChartInspector::paintMarkers(QPainter& painter, int bottom) const
{
    painter.save();
    painter.setPen(QPen(QColor(255, 160, 255), 0, Qt::DotLine));
    const QFontMetrics metrics(painter.font());
    int textEnd = INT_MIN;
    for (const ChartMarker& marker : view_.visibleMarkers()) {
        const int x = int(pixelX(marker.x));
        painter.drawLine(x, 0, x, bottom);
        // The line is drawn for each visible marker, the text only where there is room. A text 40
        // pixels wide at x = 100 blocks others up to 148. This relies on the markers coming from
        // left to right.
        if (x < textEnd) continue;
        const QString text = QString::fromStdString(marker.text);
        painter.drawText(x + 2, 28, text);
        textEnd = x + 2 + metrics.horizontalAdvance(text) + 6;
    }
    painter.restore();
}

void ChartInspector::paintCursors(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // On the X-Y sheet a cursor is a sample, drawn by the recorder where it lies.
    for (int which = 0; which < 2 && axes_ == Axes::Time; ++which) {
        // A cursor outside the view keeps its value and shows again once the view returns to it.
        if (!cursors_[which] || !view_.x().contains(*cursors_[which])) continue;
        const int x = static_cast<int>(std::lround(pixelX(*cursors_[which])));
        QPen pen(kCursorColour, 0, which == 0 ? Qt::SolidLine : Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(x, 0, x, plot_->bottom());
        painter.drawText(QRect(x + 3, 2, 20, 16), Qt::AlignLeft | Qt::AlignTop, QString::number(which + 1));
    }
    if (!rubberBand_.isNull()) {
        painter.setPen(QPen(kCursorColour, 0, Qt::DotLine));
        painter.setBrush(QColor(255, 255, 255, 40));
        painter.drawRect(rubberBand_);
    }
    painter.restore();
}

} // namespace tovk
