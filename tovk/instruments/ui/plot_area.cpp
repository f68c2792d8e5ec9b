/*
 * Keeps a chart as a picture and, beside it, as a journal of the lines drawn since the last fill.
 * Drawing goes into both at once, and a repaint then chooses its source: the view painter if one
 * is set, the journal for vector output, else the picture. The overlay comes on top in each case
 * and is not stored.
 */
#include "tovk/instruments/ui/plot_area.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tovk {

// The widget is fixed to the picture's size, so their coordinates match one to one. Qt is told not
// to clear the background, hence each repaint must cover its whole area itself, a view painter
// included.
PlotArea::PlotArea(QWidget* parent, QSize size) : QWidget(parent), image_(size, QImage::Format_RGB32)
{
    image_.fill(Qt::black);
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotArea::fill(QColor colour)
{
    image_.fill(colour);
    fillColour_ = colour;
    // The fill covers all earlier lines, so the journal starts afresh and vector painting becomes
    // possible again after an overflow.
    journal_.clear();
    journalOverflowed_ = false;
    update();
}

void PlotArea::drawLines(const std::vector<PlotLine>& lines, QColor colour)
{
    QPainter painter(&image_);
    // Width 0 is a cosmetic pen, one pixel wide under any scaling.
    painter.setPen(QPen(colour, 0));
    QRect touched;
    for (const PlotLine& l : lines) {
        if (journal_.size() < kJournalBound)
            journal_.push_back({l, colour.rgb()});
        else
            journalOverflowed_ = true;
        painter.drawLine(l.x1, l.y1, l.x2, l.y2);
        // A line may run upwards or to the left, so the rectangle is normalized, then widened by a
        // pixel to take in the line's edges.
        touched |= QRect(QPoint(l.x1, l.y1), QPoint(l.x2, l.y2)).normalized().adjusted(-1, -1, 1, 1);
    }
    if (!viewPainter_) update(touched);
}

void PlotArea::setViewPainter(std::function<void(QPainter&)> painter)
{
    viewPainter_ = std::move(painter);
    update();
}

QImage PlotArea::rendered() const
{
    // The pixels are shared until a painter opens on the copy, which detaches it and leaves the
    // kept picture unchanged.
    QImage copy = image_;
    if (viewPainter_) {
        QPainter painter(&copy);
        viewPainter_(painter);
    }
    if (overlay_) {
        QPainter painter(&copy);
        overlay_(painter);
    }
    return copy;
}

void PlotArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (viewPainter_)
        viewPainter_(painter);
    else if (vectorPainting_ && !journalOverflowed_)
        paintJournal(painter);
    else
        painter.drawImage(event->rect(), image_, event->rect());
    if (overlay_) overlay_(painter);
    // Where the keys of zoom and cursors go, for a keyboard user to see.
    if (hasFocus() && focusPolicy() != Qt::NoFocus) {
        painter.setPen(QPen(QColor(255, 255, 255, 160), 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // An outline reaches one pixel beyond the rectangle's width and height: for a width of 400
        // it is drawn with 399 and covers columns 0 to 399.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// One path per colour, segments that join drawn as one polyline: a curve
// of many ticks stays one element of the SVG instead of one per segment.
void PlotArea::paintJournal(QPainter& painter) const
{
    painter.fillRect(image_.rect(), fillColour_);
    // Colours are painted in the order of their first line, so where curves cross, the colour that
    // appeared later lies on top.
    std::vector<QRgb> colours;
    for (const JournalLine& j : journal_)
        if (std::find(colours.begin(), colours.end(), j.colour) == colours.end()) colours.push_back(j.colour);
    for (QRgb colour : colours) {
        QPainterPath path;
        QPoint end(-1, -1);
        for (const JournalLine& j : journal_) {
            if (j.colour != colour) continue;
            // Lines (0,5)-(1,7) and (1,7)-(2,6) join into one polyline, while a third starting at
            // (5,5) opens a new stretch. Lines of other colours in between do not break a curve,
            // as they are skipped before the end point is compared.
            if (QPoint(j.line.x1, j.line.y1) != end) path.moveTo(j.line.x1, j.line.y1);
            path.lineTo(j.line.x2, j.line.y2);
            end = QPoint(j.line.x2, j.line.y2);
        }
        painter.setPen(QPen(QColor(colour), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
}

} // namespace tovk
