/*
 * Puts together the exported picture, a white sheet with the plot and its title, tick texts, axis
 * titles and legend around it, and builds the axes and legends that go into it. layoutOf() derives
 * all positions from the texts and the font. The size, the plot's origin and the painting each
 * compute that layout anew, so a caller must pass the same picture and font to exportPictureSize()
 * and paintExportPicture(), or the image will not fit. Tick positions are pixels within the plot;
 * the painting adds the plot's origin.
 */
#include "tovk/instruments/ui/export_picture.h"

#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/plot_area.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tovk {

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 4;
constexpr int kSwatchWidth = 24;

// Where everything lies, from the texts' sizes.
struct PictureLayout {
    QRect title;
    QPoint plotAt;
    QRect verticalTitle; // before rotation: its width runs along the plot's height
    // Stays 0 without ticks, as legendTop does without a legend; nothing is drawn there then.
    int horizontalTicksTop = 0;
    QRect horizontalTitle;
    int legendTop = 0;
    QSize size;
};

int widestTick(const PictureAxis& axis, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const PictureTick& tick : axis.ticks) widest = std::max(widest, metrics.horizontalAdvance(tick.text));
    return widest;
}

// Each entry takes its text plus 40 pixels: 24 for the swatch, 4 before the text and 12 after it.
// paintLegend() advances by the same sum, so the two must change together.
int legendWidth(const ExportPicture& picture, const QFontMetrics& metrics)
{
    int width = 0;
    for (const LegendEntry& entry : picture.legend)
        width += kSwatchWidth + kGap + metrics.horizontalAdvance(entry.text) + 3 * kGap;
    return width;
}

// Works downwards, with `top` and then `below` as the next free line; absent parts take no room.
// With a line height of 16, vertical ticks 24 wide, a plot of 400 by 300 and all parts present,
// the plot lies at (56, 28), the horizontal ticks at 332, their title at 352 and the legend at
// 376, and the picture is 408 high.
PictureLayout layoutOf(const ExportPicture& picture, const QFont& font)
{
    const QFontMetrics metrics(font);
    const int line = metrics.height();
    const QSize plot = picture.plot ? picture.plot->size() : QSize();
    PictureLayout layout;
    int top = kMargin;
    if (!picture.title.isEmpty()) {
        // The width is filled in at the end, once the whole picture's is known, so that the title
        // is centred over all of it.
        layout.title = QRect(0, top, 0, line);
        top += line + kGap;
    }
    top = std::max(top, line / 2 + kMargin); // room for the half of the top tick's text
    int left = kMargin;
    if (!picture.vertical.title.isEmpty()) left += line + kGap;
    left += widestTick(picture.vertical, metrics) + kGap;
    layout.plotAt = QPoint(left, top);
    layout.verticalTitle = QRect(kMargin, top, plot.height(), line);
    int below = top + plot.height() + kGap;
    if (!picture.horizontal.ticks.empty()) {
        layout.horizontalTicksTop = below;
        below += line + kGap;
    }
    if (!picture.horizontal.title.isEmpty()) {
        layout.horizontalTitle = QRect(left, below, plot.width(), line);
        below += line + kGap;
    }
    if (!picture.legend.empty()) {
        layout.legendTop = below + kGap;
        below += line + 3 * kGap;
    }
    // The last tick's text is centred on its line near the plot's right edge, so half of it can
    // stick out: a text 30 wide needs 15 + 4 = 19 pixels there instead of the margin of 8.
    const int lastTickHalf = widestTick(picture.horizontal, metrics) / 2;
    const int width = std::max({left + plot.width() + std::max(kMargin, lastTickHalf + kGap),
                                left + legendWidth(picture, metrics) + kMargin,
                                metrics.horizontalAdvance(picture.title) + 2 * kMargin});
    layout.size = QSize(width, below + kMargin);
    layout.title.setWidth(width);
    return layout;
}

void paintLegend(QPainter& painter, const ExportPicture& picture, const QFontMetrics& metrics, QPoint at)
{
    int x = at.x();
    const int line = metrics.height();
    for (const LegendEntry& entry : picture.legend) {
        // The plot's black behind the colour, so that yellow and cyan show.
        const QRect swatch(x, at.y(), kSwatchWidth, line);
        painter.fillRect(swatch, Qt::black);
        painter.setPen(QPen(entry.colour, 2));
        painter.drawLine(swatch.left() + 3, swatch.center().y(), swatch.right() - 3, swatch.center().y());
        painter.setPen(Qt::black);
        const int textWidth = metrics.horizontalAdvance(entry.text);
        // QRect::right() is the last pixel inside the swatch, hence the + 1 before the gap.
        painter.drawText(QRect(swatch.right() + 1 + kGap, at.y(), textWidth + 1, line), Qt::AlignVCenter, entry.text);
        x += kSwatchWidth + kGap + textWidth + 3 * kGap;
    }
}

} // namespace

QSize exportPictureSize(const ExportPicture& picture, const QFont& font)
{
    return layoutOf(picture, font).size;
}

QPoint exportPlotOrigin(const ExportPicture& picture, const QFont& font)
{
    return layoutOf(picture, font).plotAt;
}

void paintExportPicture(QPainter& painter, const ExportPicture& picture, const QFont& font, bool vector)
{
    const PictureLayout layout = layoutOf(picture, font);
    const QFontMetrics metrics(font);
    const int line = metrics.height();
    // Font, pen and transformation are given back at the end, so the caller's painter is as it
    // was.
    painter.save();
    painter.setFont(font);
    painter.fillRect(QRect(QPoint(), layout.size), Qt::white);
    painter.setPen(Qt::black);
    if (!picture.title.isEmpty()) painter.drawText(layout.title, Qt::AlignHCenter | Qt::AlignVCenter, picture.title);

    const QPoint plotAt = layout.plotAt;
    for (const PictureTick& tick : picture.vertical.ticks) {
        // As high as one line and centred on the tick; right-aligned, the text ends one gap before
        // the plot.
        const QRect box(kMargin, plotAt.y() + tick.at - line / 2, plotAt.x() - kGap - kMargin, line);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, tick.text);
    }
    if (!picture.vertical.title.isEmpty()) {
        painter.save();
        // Moves the origin to the lower left corner of the title's strip. After the turn by -90
        // degrees x runs up the page and y to the right, so a rectangle as wide as the plot is
        // high covers the strip.
        painter.translate(layout.verticalTitle.left(), layout.verticalTitle.top() + layout.verticalTitle.width());
        painter.rotate(-90);
        painter.drawText(QRect(0, 0, layout.verticalTitle.width(), line), Qt::AlignCenter, picture.vertical.title);
        painter.restore();
    }
    for (const PictureTick& tick : picture.horizontal.ticks) {
        const int width = metrics.horizontalAdvance(tick.text) + 2;
        painter.drawText(QRect(plotAt.x() + tick.at - width / 2, layout.horizontalTicksTop, width, line),
                         Qt::AlignCenter, tick.text);
    }
    if (!picture.horizontal.title.isEmpty())
        painter.drawText(layout.horizontalTitle, Qt::AlignHCenter | Qt::AlignVCenter, picture.horizontal.title);
    if (!picture.legend.empty()) paintLegend(painter, picture, metrics, QPoint(plotAt.x(), layout.legendTop));

    if (picture.plot) {
        if (vector) {
            // For a vector target the plot draws itself into the painter, and its mode is taken
            // back at once because the same widget also paints in the window. Otherwise its
            // finished image is drawn, which a scaled painter enlarges.
            picture.plot->setVectorPainting(true);
            picture.plot->render(&painter, plotAt, QRegion(), QWidget::RenderFlags());
            picture.plot->setVectorPainting(false);
        } else {
            painter.drawImage(plotAt, picture.plot->rendered());
        }
    }
    painter.restore();
}

QString pictureNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Zeros are cut only behind a decimal point, or 100 without decimals would shrink to 1. With
    // two decimals, 2.5 becomes "2.50" and then "2,5", and 3 becomes "3,00" and then "3".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

PictureAxis voltAxis(int plotBottom, bool logarithmic)
{
    PictureAxis axis;
    axis.title = QStringLiteral("Spannung in V");
    if (logarithmic) {
        for (const AxisLabel& label : logarithmicAxisLabels(plotBottom)) {
            QString text = QString::fromStdString(label.text);
            // The axis title already names the unit.
            text.remove(QStringLiteral(" V"));
            axis.ticks.push_back({label.y, text});
        }
        return axis;
    }
    // Each step of 51 in the value stands for 0.5 V, so the six ticks run from 0 to 255, labelled
    // "0" to "2,5".
    for (int i = 0; i <= 5; ++i) axis.ticks.push_back({linearY(i * 51, plotBottom), pictureNumber(i * 0.5, 1)});
    return axis;
}

// At the grid's time lines: the sweep takes the measuring time across the
// plot, so line k of ten stands for k tenths of it.
PictureAxis sweepTimeAxis(int plotRight, std::uint32_t measuringMs)
{
    PictureAxis axis;
    axis.title = QStringLiteral("Zeit in s");
    const double seconds = measuringMs / 1000.0;
    const double w = plotRight + 1;
    for (int k = 0; k <= 10; ++k) {
        // The last line would fall on plotRight + 1, just outside the plot, so it is set to
        // plotRight. With plotRight = 499 and 2000 ms, k = 3 lies at 150 and reads "0,6", and k =
        // 10 lies at 499 and reads "2".
        const int x = k == 10 ? plotRight : static_cast<int>(k * w / 10);
        axis.ticks.push_back({x, pictureNumber(seconds * k / 10, 2)});
    }
    return axis;
}

// Has the same six steps as the linear voltAxis(), placed along either direction of the sheet;
// plotExtent must belong to the direction chosen.
PictureAxis sheetAxis(int plotExtent, bool horizontal, const QString& title)
{
    PictureAxis axis;
    axis.title = title;
    for (int i = 0; i <= 5; ++i) {
        const int value = i * 51;
        const int at = horizontal ? sheetX(value, plotExtent) : sheetY(value, plotExtent);
        axis.ticks.push_back({at, pictureNumber(i * 0.5, 1)});
    }
    return axis;
}

// `axis` is 0 for the inputs A and C, 1 for B and D. With inputs = 5 (A and C) axis 0 reads
// "Eingang A bzw. C in V"; with inputs = 8 (D) axis 1 reads "Eingang D in V". If neither bit is
// set, the first letter is named.
QString sheetAxisTitle(std::uint8_t inputs, int axis)
{
    const bool first = (inputs >> axis) & 1u;        // A or B
    const bool second = (inputs >> (axis + 2)) & 1u; // C or D
    const QChar a(QLatin1Char(char('A' + axis)));
    const QChar c(QLatin1Char(char('C' + axis)));
    if (first && second) return QStringLiteral("Eingang %1 bzw. %2 in V").arg(a, c);
    return QStringLiteral("Eingang %1 in V").arg(second ? c : a);
}

// Bit i stands for the letter i places after A, so inputs = 5 lists A and C, in that order;
// `colour` is asked only for inputs that are set.
std::vector<LegendEntry> inputLegend(std::uint8_t inputs, QColor (*colour)(int input))
{
    std::vector<LegendEntry> legend;
    for (int i = 0; i < 4; ++i)
        if ((inputs >> i) & 1u) legend.push_back({colour(i), QStringLiteral("%1-Eingang").arg(QChar(u'A' + i))});
    return legend;
}

PictureAxis laneAxis(int laneBottom)
{
    PictureAxis axis;
    axis.title = QStringLiteral("Eingang");
    // y grows downwards, so subtracting half of kLoggerHigh lifts the number from the lane's base
    // to the middle of its signal height.
    for (int k = 0; k < 4; ++k) axis.ticks.push_back({laneBase(k, laneBottom) - kLoggerHigh / 2, QString::number(k)});
    return axis;
}

} // namespace tovk
