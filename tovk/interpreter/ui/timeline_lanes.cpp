/*
 * Draws a program run as horizontal lanes over a common time axis and lets the user zoom, pan and
 * place a cursor. The timeline is read and never changed; the widget's own state is the visible
 * span, the cursor and the marked line. Painting and mouse input both go through xOf() and msAt(),
 * so what is drawn and what is pointed at agree. Changes of the span or cursor ask for a repaint
 * and emit a signal for the surrounding window. As the widget does not watch the timeline,
 * refresh() must be called when a run has grown.
 */
#include "tovk/interpreter/ui/timeline_lanes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace tovk {

namespace {

using Kind = TimelineEvent::Kind;
using Lane = TimelineLanes::Lane;

struct LaneInfo {
    const char* name;
    int height;
};

constexpr int kDigitalHeight = 18;
constexpr int kAnalogHeight = 36;

// laneRect() and paintLabels() index this table by the number of the lane, so its order must be
// that of the Lane enum. A missing entry would still compile, with a null name and no height.
constexpr std::array<LaneInfo, TimelineLanes::kLaneCount> kLanes{{
    {"Zeile", 24},
    {"Warte", kDigitalHeight},
    {"Ausgang 0", kDigitalHeight},
    {"Ausgang 1", kDigitalHeight},
    {"Ausgang 2", kDigitalHeight},
    {"Ausgang 3", kDigitalHeight},
    {"Eingang 0", kDigitalHeight},
    {"Eingang 1", kDigitalHeight},
    {"Eingang 2", kDigitalHeight},
    {"Eingang 3", kDigitalHeight},
    {"StartTaster", kDigitalHeight},
    {"A-Eingang", kAnalogHeight},
    {"B-Eingang", kAnalogHeight},
    {"C-Eingang", kAnalogHeight},
    {"D-Eingang", kAnalogHeight},
}};

// What a step lane draws: which events carry its value and how a value
// becomes a level between 0 (bottom) and 1 (top).
struct StepSource {
    // laneRect() is asked for this lane, so the order of kSteps is free, unlike that of kLanes.
    Lane lane;
    Kind kind;
    // Counted from 1; valueAt() and the colour table take channel - 1.
    int channel = 0; // analog lanes: 1..4
    int bit = -1;    // digital lanes; -1 for an analog value 0..255
    // True for values the program reads, which get a dot for each reading. Outputs are set and not
    // read, so they have none.
    bool read = false;
};

constexpr std::array<StepSource, 13> kSteps{{
    {Lane::Output0, Kind::Outputs, 0, 0, false},
    {Lane::Output1, Kind::Outputs, 0, 1, false},
    {Lane::Output2, Kind::Outputs, 0, 2, false},
    {Lane::Output3, Kind::Outputs, 0, 3, false},
    {Lane::Input0, Kind::Inputs, 0, 0, true},
    {Lane::Input1, Kind::Inputs, 0, 1, true},
    {Lane::Input2, Kind::Inputs, 0, 2, true},
    {Lane::Input3, Kind::Inputs, 0, 3, true},
    {Lane::StartButton, Kind::StartButton, 0, 0, true},
    {Lane::AnalogA, Kind::Analog, 1, -1, true},
    {Lane::AnalogB, Kind::Analog, 2, -1, true},
    {Lane::AnalogC, Kind::Analog, 3, -1, true},
    {Lane::AnalogD, Kind::Analog, 4, -1, true},
}};

// Picked by the lowest bit of the line number, so lines that follow each other in the program stay
// apart to the eye.
const QColor kLineColors[2] = {QColor(70, 110, 170), QColor(110, 150, 210)};
const QColor kMarkColor(255, 140, 0);
const QColor kCursorColor(200, 0, 0);
const QColor kOutputColor(190, 40, 40);
const QColor kInputColor(20, 130, 40);
const QColor kAnalogColors[4] = {QColor(200, 0, 0), QColor(0, 140, 0), QColor(0, 140, 150), QColor(170, 130, 0)};
const QColor kWaitCommanded(120, 120, 120);
const QColor kWaitActual(60, 170, 110);

// The four analog lanes share one event kind and differ by channel. For the other kinds one event
// carries the value of several lanes, so the channel is not looked at.
bool matches(const StepSource& source, const TimelineEvent& e)
{
    return e.kind == source.kind && (source.kind != Kind::Analog || e.channel == source.channel);
}

// The lane's value at the moment before the view, -1 when unknown.
int valueAt(const StepSource& source, const TimelineMoment& m)
{
    switch (source.kind) {
    case Kind::Outputs: return m.outputs;
    case Kind::Inputs: return m.inputs;
    case Kind::StartButton: return m.startButton;
    case Kind::Analog: return m.analog[source.channel - 1];
    default: return -1;
    }
}

// The value must not be -1: with its bits all set it would pass for a high digital level.
// paintSteps() checks for this before each use. For a bit lane, value 5 gives 1 for bits 0 and 2
// and 0 for bits 1 and 3.
double level(const StepSource& source, int value)
{
    if (source.bit < 0) return std::clamp(value, 0, 255) / 255.0;
    return ((value >> source.bit) & 1) != 0 ? 1.0 : 0.0;
}

// "1,5 s" with as many decimals as the step needs.
QString secondsText(double ms, double stepMs)
{
    // 1500 ms with a step of 500 gives "1,5 s"; with a step of 1000 there are no decimals, with
    // one of 50 there are two.
    const int decimals = stepMs >= 1000 ? 0 : stepMs >= 100 ? 1 : stepMs >= 10 ? 2 : 3;
    return QString::number(ms / 1000.0, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(',')) +
           QStringLiteral(" s");
}

} // namespace

TimelineLanes::TimelineLanes(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ablaufSpuren"));
    setAccessibleName(QStringLiteral("Ablauf: Zeilen, Warte, Ausgänge, Eingänge über der Zeit"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is held, and the cursor would not
    // follow the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Cursor, mark and span belong to the run shown before, so they are dropped. The pointer is kept
// and not owned: the timeline must outlive its use here, or be replaced first. Null is allowed and
// shows an empty plot.
void TimelineLanes::setTimeline(const RunTimeline* timeline)
{
    timeline_ = timeline;
    cursor_.reset();
    marked_ = -1;
    span_ = TimelineSpan{};
    refresh();
}

// Takes over the present length of the run. Cursor and mark stay, so this can be called again and
// again during a run.
void TimelineLanes::refresh()
{
    span_.setTotal(timeline_ ? timeline_->lengthMs() : 0);
    update();
    emit spanChanged();
}

void TimelineLanes::zoomBy(double factor)
{
    // Zooms around the cursor if it is in view, else around the middle, so a cursor out of sight
    // does not pull the view away.
    span_.zoom(factor, cursor_ && *cursor_ >= span_.start() && *cursor_ <= span_.end()
                           ? *cursor_
                           : span_.start() + span_.length() / 2);
    update();
    emit spanChanged();
}

// The share is a part of the visible length, so a step looks the same at each zoom: 0.5 moves a
// view of 10000 ms by 5000.
void TimelineLanes::panBy(double share)
{
    span_.pan(share * span_.length());
    update();
    emit spanChanged();
}

void TimelineLanes::showAll()
{
    span_.showAll();
    update();
    emit spanChanged();
}

void TimelineLanes::setCursorAt(double ms)
{
    // Limits the cursor to the run: 2500 in a run of 2100 ms becomes 2100. The upper limit is the
    // total of the last refresh(), even if the run has gone on since. The inner max keeps it from
    // falling below the lower limit, which std::clamp does not allow.
    cursor_ = std::clamp(ms, 0.0, std::max(span_.total(), 0.0));
    update();
    emit cursorMoved(*cursor_);
}

// A negative number clears the mark. No signal is sent, unlike for the cursor and the span.
void TimelineLanes::setMarkedLine(int line)
{
    marked_ = line;
    update();
}

// The start of each run of the marked line, in the order of the events. A line in a loop appears
// once for every pass.
std::vector<std::uint32_t> TimelineLanes::markedMoments() const
{
    std::vector<std::uint32_t> moments;
    if (!timeline_ || marked_ < 0) return moments;
    for (const TimelineEvent& e : timeline_->events())
        if (e.kind == Kind::Line && e.line == marked_) moments.push_back(e.ms);
    return moments;
}

QRect TimelineLanes::plotRect() const
{
    int height = 0;
    for (const LaneInfo& lane : kLanes) height += lane.height;
    // At least 1 wide, because mouseMoveEvent() divides by this width. The height comes from the
    // table, 24 + 10 * 18 + 4 * 36 = 348, and does not depend on the widget's size.
    return {kLabelWidth, 0, std::max(1, width() - kLabelWidth - 4), height};
}

// Adds up the heights of the lanes above: the third lane, Ausgang 0, starts at 24 + 18 = 42.
QRect TimelineLanes::laneRect(Lane lane) const
{
    int top = 0;
    for (int i = 0; i < static_cast<int>(lane); ++i) top += kLanes[static_cast<std::size_t>(i)].height;
    return {kLabelWidth, top, plotRect().width(), kLanes[static_cast<std::size_t>(lane)].height};
}

// Not limited to the plot: a time outside the view gives an x outside it, and paintEvent() relies
// on clipping to cut that off.
double TimelineLanes::xOf(double ms) const
{
    return kLabelWidth + span_.xOf(ms, plotRect().width());
}

double TimelineLanes::msAt(double x) const
{
    return span_.msAt(x - kLabelWidth, plotRect().width());
}

QSize TimelineLanes::sizeHint() const
{
    return {720, plotRect().height() + kAxisHeight};
}

QSize TimelineLanes::minimumSizeHint() const
{
    return {kLabelWidth + 160, plotRect().height() + kAxisHeight};
}

// A line or wait still under way has no end yet, so it reaches to the present end of the run and
// grows with it.
double TimelineLanes::endOf(const TimelineEvent& e) const
{
    return e.open ? timeline_->lengthMs() : e.endMs;
}

std::size_t TimelineLanes::firstVisibleEvent() const
{
    const auto& events = timeline_->events();
    const double start = span_.start();
    // The binary search needs the events in order of their time, as do the loops that break at the
    // first event past the view.
    auto it = std::lower_bound(events.begin(), events.end(), start,
                               [](const TimelineEvent& e, double t) { return e.ms < t; });
    std::size_t index = static_cast<std::size_t>(it - events.begin());
    // Back to the line that was running at the start of the view (and the
    // wait within it).
    while (index > 0) {
        --index;
        if (events[index].kind == Kind::Line) break;
    }
    return index;
}

void TimelineLanes::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    paintLabels(painter);
    const QRect plot = plotRect();
    painter.setPen(palette().mid().color());
    for (int i = 0; i < kLaneCount; ++i) {
        const QRect lane = laneRect(static_cast<Lane>(i));
        painter.drawLine(lane.left(), lane.bottom(), lane.right(), lane.bottom());
    }
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    paintAxis(painter);
    // Labels, frame and axis are drawn even without a run; the painters below use the timeline and
    // must not be reached then.
    if (!timeline_ || !timeline_->started()) {
        painter.setPen(palette().text().color());
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("Noch kein Programmlauf."));
        return;
    }
    painter.save();
    // Bars and levels may begin before the view or end after it. The clip keeps them out of the
    // labels and the axis, and restore() lifts it for the focus frame around the whole widget.
    painter.setClipRect(plot);
    // The marks come first so that blocks, waits and levels stay readable on top of them, and the
    // cursor last so that nothing hides it.
    paintMarks(painter);
    paintLines(painter);
    paintWaits(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintSteps(painter);
    paintCursor(painter);
    painter.restore();
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TimelineLanes::paintLabels(QPainter& painter) const
{
    painter.fillRect(QRect(0, 0, kLabelWidth, height()), palette().window());
    painter.setPen(palette().windowText().color());
    for (int i = 0; i < kLaneCount; ++i) {
        const QRect lane = laneRect(static_cast<Lane>(i));
        painter.drawText(QRect(4, lane.top(), kLabelWidth - 8, lane.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::fromUtf8(kLanes[static_cast<std::size_t>(i)].name));
    }
}

void TimelineLanes::paintAxis(QPainter& painter) const
{
    const QRect plot = plotRect();
    const double step = axisStepMs(span_.length(), plot.width(), 80);
    painter.setPen(palette().windowText().color());
    const QFontMetrics metrics(font());
    // Starts at the first multiple of the step in view: from 250 with a step of 100, that is 300.
    // The small allowance keeps a tick at the very end from being lost to rounding.
    for (double t = std::ceil(span_.start() / step) * step; t <= span_.end() + 1e-6; t += step) {
        const int x = static_cast<int>(std::lround(xOf(t)));
        painter.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
        const QString text = secondsText(t, step);
        const int w = metrics.horizontalAdvance(text);
        // Centred on the tick but pushed inwards at both edges. The inner max keeps the limits in
        // order when the widget is narrower than the text.
        const int left = std::clamp(x - w / 2, plot.left(), std::max(plot.left(), width() - w - 2));
        painter.drawText(left, plot.bottom() + 6 + metrics.ascent(), text);
    }
}

void TimelineLanes::paintLines(QPainter& painter) const
{
    const QRect lane = laneRect(Lane::Line).adjusted(0, 2, 0, -3);
    const auto& events = timeline_->events();
    const QFontMetrics metrics(font());
    double drawnTo = -1.0;
    for (std::size_t i = firstVisibleEvent(); i < events.size(); ++i) {
        const TimelineEvent& e = events[i];
        if (e.ms > span_.end()) break;
        if (e.kind != Kind::Line) continue;
        const double x0 = xOf(e.ms);
        // A line that took no time still gets one pixel, or it could not be seen at all.
        const double x1 = std::max(x0 + 1.0, xOf(endOf(e)));
        // Zoomed far out, many lines share a pixel: one block stands for them.
        if (x1 - x0 <= 1.0 && x0 < drawnTo && e.line != marked_) continue;
        drawnTo = x1;
        const QRectF block(x0, lane.top(), x1 - x0, lane.height());
        painter.fillRect(block, e.line == marked_ ? kMarkColor : kLineColors[e.line & 1]);
        const QString number = QString::number(e.line);
        if (block.width() > metrics.horizontalAdvance(number) + 4) {
            painter.setPen(Qt::white);
            painter.drawText(block, Qt::AlignCenter, number);
        }
    }
}

// Commanded as an outline, actual filled: a wait that was stopped ends
// short of its outline, one that woke late runs past it.
void TimelineLanes::paintWaits(QPainter& painter) const
{
    const QRect lane = laneRect(Lane::Wait).adjusted(0, 3, 0, -4);
    const auto& events = timeline_->events();
    for (std::size_t i = firstVisibleEvent(); i < events.size(); ++i) {
        const TimelineEvent& e = events[i];
        if (e.ms > span_.end()) break;
        if (e.kind != Kind::Wait) continue;
        const double x0 = xOf(e.ms);
        // The fill ends where the wait really ended. A wait of 1000 from 1600, stopped at 2100, is
        // filled for 500 ms and outlined up to 2600.
        const double actual = std::max(x0 + 1.0, xOf(endOf(e)));
        painter.fillRect(QRectF(x0, lane.top(), actual - x0, lane.height()), kWaitActual);
        const double commanded = std::max(x0 + 1.0, xOf(e.ms + static_cast<double>(e.value)));
        painter.setPen(QPen(kWaitCommanded, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(x0, lane.top(), commanded - x0, lane.height()));
    }
}

void TimelineLanes::paintSteps(QPainter& painter) const
{
    const auto& events = timeline_->events();
    const std::size_t first = firstVisibleEvent();
    // Changes before the view are not walked through again; momentAt() gives the values in force
    // at its left edge. Time is cut to whole milliseconds, as the events have it.
    const TimelineMoment before = momentAt(*timeline_, static_cast<std::uint32_t>(std::max(0.0, span_.start())));
    // The last level is drawn no further than the run has come, so a lane does not claim values
    // for time still ahead.
    const double endX = xOf(std::min(span_.end(), static_cast<double>(timeline_->lengthMs())));
    for (const StepSource& source : kSteps) {
        const QRect lane = laneRect(source.lane).adjusted(0, 3, 0, -4);
        const auto y = [&lane, &source](int value) { return lane.bottom() - level(source, value) * lane.height(); };
        const QColor color = source.kind == Kind::Outputs  ? kOutputColor
                             : source.kind == Kind::Analog ? kAnalogColors[source.channel - 1]
                                                           : kInputColor;
        painter.setPen(QPen(color, 2));
        int value = valueAt(source, before);
        double x = xOf(std::max(0.0, span_.start()));
        // Far enough left of the plot that the first reading in view gets its dot.
        double dotAt = -10.0;
        for (std::size_t i = first; i < events.size(); ++i) {
            const TimelineEvent& e = events[i];
            if (e.ms > span_.end()) break;
            // Events before the view are already contained in the starting value.
            if (!matches(source, e) || e.ms < span_.start()) continue;
            const double ex = xOf(e.ms);
            // A dot for each reading, as long as the dots stay apart.
            if (source.read && e.value >= 0 && ex - dotAt >= 4.0) {
                painter.drawEllipse(QPointF(ex, y(e.value)), 1.5, 1.5);
                dotAt = ex;
            }
            // Compares the whole value and not the lane's bit. If outputs go from 1 to 3, the lane
            // of output 0 also starts a new piece, but at the same height, so nothing shows.
            if (e.value == value) continue; // the level goes on
            // A reading without a value breaks the line until the next one.
            if (value >= 0) painter.drawLine(QPointF(x, y(value)), QPointF(ex, y(value)));
            // The upright stroke needs a known level on both sides. After a gap the line starts
            // afresh at the new reading.
            if (value >= 0 && e.value >= 0) painter.drawLine(QPointF(ex, y(value)), QPointF(ex, y(e.value)));
            value = e.value;
            x = ex;
        }
        if (value >= 0 && endX > x) painter.drawLine(QPointF(x, y(value)), QPointF(endX, y(value)));
    }
}

// Bands over the full height of the plot, so the lanes can be compared at the moments when the
// line ran. They are at least 2 pixels wide, since many lines take no time.
void TimelineLanes::paintMarks(QPainter& painter) const
{
    if (marked_ < 0) return;
    const QRect plot = plotRect();
    QColor band = kMarkColor;
    band.setAlpha(60);
    const auto& events = timeline_->events();
    for (std::size_t i = firstVisibleEvent(); i < events.size(); ++i) {
        const TimelineEvent& e = events[i];
        if (e.ms > span_.end()) break;
        if (e.kind != Kind::Line || e.line != marked_) continue;
        const double x0 = xOf(e.ms);
        const double x1 = std::max(x0 + 2.0, xOf(endOf(e)));
        painter.fillRect(QRectF(x0, plot.top(), x1 - x0, plot.height()), band);
    }
}

void TimelineLanes::paintCursor(QPainter& painter) const
{
    if (!cursor_) return;
    const QRect plot = plotRect();
    const double x = xOf(*cursor_);
    painter.setPen(QPen(kCursorColor, 1));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
}

void TimelineLanes::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
        // Counted from the press and not from the last move, so rounding does not add up. At 10 ms
        // a pixel, dragging 100 pixels to the right starts the view 1000 ms earlier than at the
        // press.
        const double moved = (at.x() - dragFrom_->x()) * span_.length() / plotRect().width();
        span_.moveTo(dragStartMs_ - moved);
        update();
        emit spanChanged();
    }
    // Must follow moveTo(), because msAt() goes by the span as it is now. Over the labels there is
    // no time to point at, so the cursor stays.
    if (at.x() >= kLabelWidth) setCursorAt(msAt(at.x()));
}

void TimelineLanes::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    // Set even when the press is on the labels, so a drag can begin there too; just the cursor is
    // left alone.
    dragFrom_ = event->position().toPoint();
    dragStartMs_ = span_.start();
    if (event->position().x() >= kLabelWidth) setCursorAt(msAt(event->position().x()));
}

void TimelineLanes::mouseReleaseEvent(QMouseEvent*)
{
    dragFrom_.reset();
}

void TimelineLanes::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const bool pan = (event->modifiers() & Qt::ShiftModifier) || std::abs(delta.x()) > std::abs(delta.y());
    // The larger of the two directions counts, also when Shift turns a vertical turn into panning.
    const int steps = (std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y());
    if (steps == 0) return;
    if (pan) {
        // A usual wheel notch is 120, so it pans by a tenth of the view, and turning up goes to
        // earlier times.
        span_.pan(-steps / 120.0 * span_.length() / 10.0);
    } else {
        // The moment under the pointer is the centre of the zoom. Over the labels the left edge of
        // the plot takes its place.
        const double around = msAt(std::max<double>(kLabelWidth, event->position().x()));
        // As a power, small turns add up properly: four of 30 zoom as far as one of 120, by 0.8.
        span_.zoom(std::pow(0.8, steps / 120.0), around);
    }
    update();
    emit spanChanged();
    event->accept();
}

void TimelineLanes::keyPressEvent(QKeyEvent* event)
{
    if (!timeline_ || !timeline_->started()) {
        // Without a run the keys are passed on, so a parent widget can still use them.
        QWidget::keyPressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int direction = event->key() == Qt::Key_Left ? -1 : 1;
        if (shift)
            setCursorAt(cursor_.value_or(span_.start()) + direction * span_.length() / 100.0);
        else
            moveCursorToLineEnd(direction);
        keepCursorInView();
        return;
    }
    case Qt::Key_Home:
        setCursorAt(0);
        keepCursorInView();
        return;
    case Qt::Key_End:
        setCursorAt(timeline_->lengthMs());
        keepCursorInView();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomBy(0.5); return;
    case Qt::Key_Minus: zoomBy(2.0); return;
    case Qt::Key_PageUp: panBy(-0.5); return;
    case Qt::Key_PageDown: panBy(0.5); return;
    default: QWidget::keyPressEvent(event);
    }
}

// To the end of a line: what the cursor shows there is what the line did.
void TimelineLanes::moveCursorToLineEnd(int direction)
{
    const auto& events = timeline_->events();
    // Without a cursor the search starts just outside the run, at -1 or one past the end. A line
    // that ends at 0, or with the run itself, is then found as well, although the comparisons are
    // strict.
    const double from = cursor_.value_or(direction > 0 ? -1.0 : static_cast<double>(timeline_->lengthMs()) + 1);
    std::optional<double> to;
    // Strict, so that the key always moves on: from 1300 the line ending at 1300 is passed over
    // and the one ending at 1400 is taken. Lines that end in the same millisecond are one stop.
    const auto lineEndingAfter = [&](const TimelineEvent& e) { return e.kind == Kind::Line && endOf(e) > from; };
    const auto lineEndingBefore = [&](const TimelineEvent& e) { return e.kind == Kind::Line && endOf(e) < from; };
    if (direction > 0) {
        const auto it = std::find_if(events.begin(), events.end(), lineEndingAfter);
        if (it != events.end()) to = endOf(*it);
    } else {
        const auto it = std::find_if(events.rbegin(), events.rend(), lineEndingBefore);
        if (it != events.rend()) to = endOf(*it);
    }
    // With no further line end in that direction the cursor stays where it is.
    if (to) setCursorAt(*to);
}

// Moves the view only if the cursor has left it, and leaves a tenth of the view beyond the cursor.
// With 1000 ms visible, a cursor at 2100 off to the right gives a view from 1200 to 2200, if the
// span allows it.
void TimelineLanes::keepCursorInView()
{
    if (!cursor_) return;
    if (*cursor_ < span_.start())
        span_.moveTo(*cursor_ - span_.length() / 10);
    else if (*cursor_ > span_.end())
        span_.moveTo(*cursor_ - span_.length() * 0.9);
    update();
    emit spanChanged();
}

} // namespace tovk
