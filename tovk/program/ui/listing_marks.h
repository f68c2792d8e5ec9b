#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace tovk {

// Draws the marks of the listing in a narrow gutter left of each line: a
// red dot for a breakpoint, and for the line a run is executing (or,
// paused, executes next) an arrow with the whole row tinted, so that it
// stands out from the selection.
class ListingMarks : public QStyledItemDelegate {
public:
    struct Marks {
        std::function<bool(int row)> isBreakpoint;
        std::function<int()> runningLine; // -1: none
    };
    ListingMarks(Marks marks, QObject* parent);

    static constexpr int kGutter = 14;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Marks marks_;
};

} // namespace tovk
