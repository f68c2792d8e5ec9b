#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class QPainter;

namespace tovk {

class PlotArea;

// A label on an axis of an exported picture, at a position of the plot's
// own pixels (x for the horizontal axis, y for the vertical one).
struct PictureTick {
    int at = 0;
    QString text;
};

struct PictureAxis {
    std::vector<PictureTick> ticks;
    QString title; // with its unit: "Zeit in s"
};

// Which colour is which curve: an input, later a run or a unit.
struct LegendEntry {
    QColor colour;
    QString text;
};

// What the exported pictures of the recorders show: the plot as drawn,
// a title above it, labelled axes left of and under it, and a legend under
// them. One drawing for PNG, SVG and the clipboard.
struct ExportPicture {
    PlotArea* plot = nullptr;
    QString title;
    PictureAxis vertical;
    PictureAxis horizontal;
    std::vector<LegendEntry> legend;
};

// The whole picture's size in pixels with `font`.
QSize exportPictureSize(const ExportPicture& picture, const QFont& font);
// Where the plot's top left corner lies in the picture.
QPoint exportPlotOrigin(const ExportPicture& picture, const QFont& font);
// Draws the picture at (0, 0) of `painter`. `vector`: the plot's lines as
// lines (for SVG) instead of its pixels.
void paintExportPicture(QPainter& painter, const ExportPicture& picture, const QFont& font, bool vector);

// The axes the recorders use.
PictureAxis voltAxis(int plotBottom, bool logarithmic);                       // time recorder, 0 … 2,5 V
PictureAxis sweepTimeAxis(int plotRight, std::uint32_t measuringMs);          // a sweep's seconds at the grid lines
PictureAxis sheetAxis(int plotExtent, bool horizontal, const QString& title); // X-Y sheet, 0 … 2,5 V
PictureAxis laneAxis(int laneBottom);                                         // input logger, lanes 0 … 3
// The X-Y sheet's axis title for the inputs that drew on it (bits 0..3:
// A..D); `axis` 0 is X (A or C), 1 is Y (B or D): "Eingang A in V".
QString sheetAxisTitle(std::uint8_t inputs, int axis);
// An entry per input of `inputs` (bits 0..3: A..D) in its colour.
std::vector<LegendEntry> inputLegend(std::uint8_t inputs, QColor (*colour)(int input));
// Decimal comma, at most `decimals` places, no trailing zeros: "0,25".
QString pictureNumber(double value, int decimals);

} // namespace tovk
