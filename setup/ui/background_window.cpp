/*
 * Paints the installer's background into an image and copies that image to the window. render()
 * lays down the bands first, then the title, then the picture, which is combined with the bands by
 * AND and so needs them in place. Resizing emits resized(), on which the flow centres its dialog
 * again.
 */
#include "setup/ui/background_window.h"

#include "setup/ui/setup_pictures.h"

#include <QPainter>

namespace setup::ui {

const QString BackgroundWindow::kTitle = QString::fromUtf8(" Tovik für die Kubel 1.3");

namespace {

void paintBands(QPainter& p, QSize size)
{
    // At height 600 a band is 15 pixels and 40 bands fill the window. The ten further bands take
    // up the remainder of the division: at 1079 a band is 26, and 40 of them end at 1040.
    const int bandHeight = std::max(1, size.height() / 40);
    for (int band = 0; band < 50; ++band)
        p.fillRect(0, band * bandHeight, size.width(), bandHeight, QColor(0, 0, band * 4));
}

// "times", cell height 75, average width 25, weight 800, italic.
QFont titleFont()
{
    QFont font(QStringLiteral("Times"));
    font.setStyleHint(QFont::Serif);
    font.setWeight(QFont::ExtraBold);
    font.setItalic(true);
    font.setPixelSize(75);
    const int cellHeight = QFontMetrics(font).height();
    // Scales the size so that the whole cell, not the letter body, comes to about 75: a cell of 90
    // gives 5625 / 90 = 62.
    font.setPixelSize(std::max(1, 75 * 75 / std::max(1, cellHeight)));
    const int averageWidth = QFontMetrics(font).averageCharWidth();
    // An average width of 31 gives a stretch of 80 percent; the clamp keeps odd substitute fonts
    // legible.
    if (averageWidth > 0) font.setStretch(std::clamp(25 * 100 / averageWidth, 50, 200));
    return font;
}

void paintTitle(QPainter& p, QSize size)
{
    p.setFont(titleFont());
    const QRect area(0, 0, size.width(), size.height());
    const struct {
        QPoint offset;
        QColor colour;
    } layers[] = {{{0, 0}, Qt::white}, {{2, 2}, Qt::black}, {{1, 1}, QColor(192, 192, 192)}};
    // Grey comes last and covers the middle, which leaves a white rim at the upper left and a
    // black one at the lower right.
    for (const auto& layer : layers) {
        p.setPen(layer.colour);
        p.drawText(area.translated(layer.offset), Qt::AlignLeft | Qt::AlignTop, BackgroundWindow::kTitle);
    }
}

void paintPicture(QPainter& p, QSize size)
{
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    // Half the picture's width of 430 is 215, which centres it; its 114 rows end 6 pixels above
    // the bottom.
    p.drawImage(QPoint(size.width() / 2 - 215, size.height() - 120), picture1995());
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace

BackgroundWindow::BackgroundWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName("VA:SU");
    setWindowTitle(QStringLiteral("Varnat"));
    // The window paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

QImage BackgroundWindow::render(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined contents, and at small heights the bands end early: at 79 they
    // cover 50 rows.
    image.fill(Qt::black);
    QPainter p(&image);
    paintBands(p, size);
    paintTitle(p, size);
    paintPicture(p, size);
    return image;
}

void BackgroundWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sent after the base class has handled the event, so listeners see the new size.
    emit resized();
}

void BackgroundWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, render(size()));
}

} // namespace setup::ui
