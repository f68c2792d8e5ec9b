/*
 * Keeps the plot in an off-screen image that drawing calls add to and paintEvent() copies from,
 * with an optional overlay painted on top but not stored in the image.
 */
#include "tovk/instruments/plot_area.h"

#include <QPaintEvent>
#include <QPainter>

namespace tovk {

PlotArea::PlotArea(QWidget* parent, QSize size) : QWidget(parent), image_(size, QImage::Format_RGB32)
{
    image_.fill(Qt::black);
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotArea::fill(QColor colour)
{
    image_.fill(colour);
    update();
}

void PlotArea::drawLines(const std::vector<PlotLine>& lines, QColor colour)
{
    QPainter painter(&image_);
    painter.setPen(QPen(colour, 0));
    QRect touched;
    for (const PlotLine& l : lines) {
        painter.drawLine(l.x1, l.y1, l.x2, l.y2);
        // Lines may run right to left, so the rectangle is normalised, then widened by a pixel to
        // cover the pen.
        touched |= QRect(QPoint(l.x1, l.y1), QPoint(l.x2, l.y2)).normalized().adjusted(-1, -1, 1, 1);
    }
    update(touched);
}

QImage PlotArea::rendered() const
{
    // Painting on the copy detaches it, so the overlay stays out of image_.
    QImage copy = image_;
    if (overlay_) {
        QPainter painter(&copy);
        overlay_(painter);
    }
    return copy;
}

void PlotArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
    if (overlay_)
        overlay_(painter);
}

} // namespace tovk
