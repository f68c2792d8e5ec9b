/*
 * Draws the installer's pictures in code, so that no image files are needed. picture1995() fills
 * an image with white and lets three functions draw the computer, the cable and the Kubel on it in
 * fixed pixel coordinates. They share one painter, so each sets the pen and brush it needs before
 * drawing. dialogIcon() starts from a transparent pixmap and draws one of three icons.
 */
#include "setup/ui/setup_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace setup::ui {

namespace {

QFont pictureFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Pixels, not points: the labels have to fit boxes measured in pixels on every screen.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Only black and white survive the AND with the background cleanly.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void drawComputer(QPainter& p)
{
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(22, 6, 104, 74);  // monitor
    p.drawRect(31, 14, 86, 56);  // screen
    p.drawRect(64, 80, 20, 6);   // stand
    p.drawRect(12, 92, 124, 16); // keyboard
    p.setPen(QPen(Qt::black, 1));
    // The upright lines run from x = 20 to 124; with the level line at 100 they divide the
    // keyboard into two rows of keys.
    for (int x = 20; x < 132; x += 8) p.drawLine(x, 95, x, 105);
    p.drawLine(14, 100, 134, 100);
    // a recorded curve on the screen
    QPainterPath curve;
    for (int x = 0; x <= 80; ++x) {
        // A damped sine around y = 42, subtracted because y grows downwards. The crest at x = 20
        // lies near 26 and the trough at x = 60 near 52, both inside the screen from 14 to 70.
        double y = 42 - 20 * std::sin(x / 80.0 * 2 * M_PI) * std::exp(-x / 90.0);
        if (x == 0)
            curve.moveTo(34 + x, y);
        else
            curve.lineTo(34 + x, y);
    }
    p.setPen(QPen(Qt::black, 2));
    p.drawPath(curve);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // The dotted zero line has the height and width of the curve; both have to move together.
    p.drawLine(34, 42, 114, 42);
}

void drawCable(QPainter& p)
{
    // Starts on the monitor's right edge (22 + 104 = 126) and ends on the left edge of the Kubel's
    // front at 196, so moving either drawing means moving this end too.
    QPainterPath cable(QPointF(126, 62));
    cable.cubicTo(170, 62, 150, 104, 196, 84);
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
}

void drawKubel(QPainter& p)
{
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    // Top and side share the front's edges and go back by 22 to the right and 20 up, which gives
    // the box its depth.
    const QPolygon top({{196, 30}, {218, 10}, {424, 10}, {402, 30}});
    const QPolygon side({{402, 30}, {424, 10}, {424, 88}, {402, 108}});
    p.drawRect(196, 30, 206, 78);
    p.drawPolygon(top);
    p.drawPolygon(side);
    // side shading by hatching
    p.setPen(QPen(Qt::black, 1));
    // Each line rises 17 over 18 pixels, nearly parallel to the slanted edges, and keeps 2 pixels
    // away from the upright ones.
    for (int y = 38; y < 104; y += 4) p.drawLine(404, y, 422, y - 17);

    p.setFont(pictureFont(17, true));
    p.setPen(Qt::black);
    p.drawText(QRect(204, 33, 120, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KUBEL"));

    p.setFont(pictureFont(11, true));
    const char* analog[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        // The sockets are centred at x = 214, 240, 266 and 292, with each letter in a box 14 wide
        // around the same x.
        int x = 214 + i * 26;
        p.drawText(QRect(x - 7, 58, 14, 14), Qt::AlignCenter, QString::fromLatin1(analog[i]));
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(QPoint(x, 84), 7, 7);
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(x, 84), 2, 2);
        // Brush and pen go back for the next round; a brush left black would fill the next ring
        // and hide its centre dot.
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::black);
    }
    for (int i = 0; i < 4; ++i) {
        int x = 326 + i * 18;
        p.drawText(QRect(x - 7, 34, 14, 14), Qt::AlignCenter, QString::number(i));
        // Lamps 0 and 2 are filled and 1 and 3 white, so the picture shows some on and some off.
        p.setBrush(i % 2 == 0 ? Qt::black : Qt::white);
        p.drawEllipse(QPoint(x, 54), 5, 5);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2));
    p.drawRoundedRect(322, 72, 66, 26, 4, 4);
    p.setPen(Qt::black);
    p.setFont(pictureFont(12, true));
    p.drawText(QRect(322, 72, 66, 26), Qt::AlignCenter, QStringLiteral("START"));
}

QPixmap blankIcon()
{
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined contents; transparent lets the dialog show around the icon.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QImage picture1995()
{
    // White is the neutral ground for the AND: where nothing is drawn, the bands stay as they are.
    QImage image(430, 114, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    drawComputer(p);
    drawCable(p);
    drawKubel(p);
    return image;
}

QPixmap dialogIcon(int id)
{
    QPixmap pixmap = blankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    // The pen is shared, and a case sets a brush before each new colour. Later shapes cover
    // earlier ones, so the large body comes first.
    switch (id) {
    case 1: // the Kubel
        p.setBrush(QColor(240, 200, 40));
        p.drawRect(QRectF(2.5, 9.5, 27, 18));
        p.setBrush(QColor(200, 30, 30));
        // The centres lie at x = 8, 13.5, 19 and 24.5, within the body that ends at 29.5.
        for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(8 + i * 5.5, 15), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(19.5, 20.5, 8, 5));
        break;
    case 2: // a disk
        p.setBrush(QColor(30, 50, 140));
        p.drawRoundedRect(QRectF(3.5, 3.5, 25, 25), 2, 2);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(9.5, 3.5, 13, 9));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7.5, 17.5, 17, 11));
        break;
    // Serves I4 and also catches unknown numbers, so a caller gets a drawn icon in every case.
    default: // a program group
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 4.5, 27, 23));
        p.setBrush(QColor(0, 0, 160));
        // Drawn over the upper edge of the white frame as its title bar.
        p.drawRect(QRectF(2.5, 4.5, 27, 5));
        p.setBrush(QColor(240, 200, 40));
        for (int i = 0; i < 3; ++i) p.drawRect(QRectF(5.5 + i * 8, 14.5, 5, 5));
        break;
    }
    return pixmap;
}

} // namespace setup::ui
