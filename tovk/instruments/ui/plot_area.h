#pragma once

#include "tovk/instruments/plot_geometry.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

namespace tovk {

// The recorders' drawing surface. Curves are drawn into a kept picture
// segment by segment, and a repaint of the widget only copies it, so the
// trace costs one line per tick and survives being covered by another
// window. Right and bottom are the width and height; left and top are 0.
class PlotArea : public QWidget {
    Q_OBJECT

public:
    PlotArea(QWidget* parent, QSize size);

    int right() const { return image_.width(); }
    int bottom() const { return image_.height(); }

    void fill(QColor colour);
    void drawLines(const std::vector<PlotLine>& lines, QColor colour);
    void drawLine(const PlotLine& line, QColor colour) { drawLines({line}, colour); }

    // Drawn over the picture at each repaint without entering it (the X-Y
    // recorder's cross-hair).
    void setOverlay(std::function<void(QPainter&)> overlay) { overlay_ = std::move(overlay); }

    // While set, a repaint draws the chart through `painter` from the data
    // (a zoomed view, cursors, runs) instead of copying the kept picture;
    // the picture goes on being drawn behind it for when the view returns.
    // Lines drawn meanwhile do not repaint: whoever set the painter repaints
    // at its own pace.
    void setViewPainter(std::function<void(QPainter&)> painter);
    bool hasViewPainter() const { return static_cast<bool>(viewPainter_); }

    const QImage& image() const { return image_; }
    // The picture as the screen shows it, overlay and view included.
    QImage rendered() const;

    QSize sizeHint() const override { return image_.size(); }

    // While on, a repaint draws the lines since the last fill as lines
    // instead of copying the picture, for an SVG export. The journal of
    // lines is bounded; once it overflowed, the picture is copied anyway.
    void setVectorPainting(bool on) { vectorPainting_ = on; }
    static constexpr std::size_t kJournalBound = 1'000'000;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct JournalLine {
        PlotLine line;
        QRgb colour;
    };
    void paintJournal(QPainter& painter) const;

    QImage image_;
    std::function<void(QPainter&)> overlay_;
    std::function<void(QPainter&)> viewPainter_;
    QColor fillColour_ = Qt::black;
    std::vector<JournalLine> journal_;
    bool journalOverflowed_ = false;
    bool vectorPainting_ = false;
};

} // namespace tovk
