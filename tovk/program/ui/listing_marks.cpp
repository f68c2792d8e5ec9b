/*
 * Paints a listing row in two parts: the marks in a gutter of kGutter pixels, then the usual item
 * to the right of it. Both marks are asked for through the callbacks in marks_ at each paint, so
 * no state is kept here and a repaint is enough to show a change. sizeHint adds the gutter that
 * paint takes away.
 */
#include "tovk/program/ui/listing_marks.h"

#include <QPainter>
#include <QPainterPath>

namespace tovk {

namespace {

const QColor kRunningTint(255, 236, 140);
const QColor kRunningArrow(30, 110, 30);
const QColor kBreakpointDot(200, 30, 30);

} // namespace

ListingMarks::ListingMarks(Marks marks, QObject* parent) : QStyledItemDelegate(parent), marks_(std::move(marks)) {}

void ListingMarks::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const bool running = marks_.runningLine && marks_.runningLine() == row;
    const bool breakpoint = marks_.isBreakpoint && marks_.isBreakpoint(row);
    const QRect gutter(option.rect.left(), option.rect.top(), kGutter, option.rect.height());

    painter->save();
    if (running) painter->fillRect(option.rect, kRunningTint);
    painter->setRenderHint(QPainter::Antialiasing);
    const int size = std::min(kGutter, option.rect.height()) - 4;
    // In a row 20 high at left 0 the size is 14 - 4 = 10 and the gutter's centre x is 6, so the
    // mark starts at 6 - 5 = 1.
    const QRect mark(gutter.center().x() - size / 2, gutter.center().y() - size / 2, size, size);
    if (breakpoint) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(kBreakpointDot);
        painter->drawEllipse(mark);
    }
    if (running) {
        QPainterPath arrow;
        arrow.moveTo(mark.left() + 1, mark.top());
        arrow.lineTo(mark.right(), mark.center().y());
        arrow.lineTo(mark.left() + 1, mark.bottom());
        arrow.closeSubpath();
        painter->setPen(Qt::NoPen);
        painter->setBrush(breakpoint ? QColor(Qt::white) : kRunningArrow);
        painter->drawPath(arrow);
    }
    painter->restore();

    // The option is const, so a copy is narrowed; the base class then draws over the tint, right
    // of the gutter.
    QStyleOptionViewItem text(option);
    text.rect.setLeft(option.rect.left() + kGutter);
    QStyledItemDelegate::paint(painter, text, index);
}

QSize ListingMarks::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return {size.width() + kGutter, size.height()};
}

} // namespace tovk
