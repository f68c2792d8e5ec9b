/*
 * Draws the program's pictures with QPainter at run time. bitmap() maps a number either to a
 * picture button, composed of face, sign and label, or to the start picture, composed of a card,
 * two cables and three instruments. The drawing helpers share one painter and do not restore it,
 * so each sets the pen and brush it needs. Later shapes cover earlier ones, which makes the order
 * of calls part of the picture. programIcon() is separate and renders an SVG resource in several
 * sizes.
 */
#include "tovk/resources/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QtMath>

namespace tovk::resources {

namespace {

enum class FaceState { Normal, Pressed, Focused };

const QColor kInk(0x24, 0x33, 0x45);
const QColor kGreen(0x2e, 0x9d, 0x4a);
const QColor kBlue(0x2f, 0x6f, 0xd0);

void drawButtonFace(QPainter& painter, const QRectF& area, FaceState state)
{
    // The inset leaves room for the outline, which is centred on the edge: the focused pen of 2
    // pixels reaches 1 pixel outwards and still fits. A button of 63 by 39 gets a face of 60 by
    // 36.
    const QRectF face = area.adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    // Pressed runs from dark to light, the reverse of the other two states, and so looks sunken.
    // Focused shares the fill of Normal and differs only in its outline.
    if (state == FaceState::Pressed) {
        fill.setColorAt(0, QColor(0xc9, 0xd2, 0xdc));
        fill.setColorAt(1, QColor(0xe6, 0xea, 0xef));
    } else {
        fill.setColorAt(0, QColor(0xfb, 0xfc, 0xfd));
        fill.setColorAt(1, QColor(0xd9, 0xe0, 0xe8));
    }
    painter.setBrush(fill);
    const bool focused = state == FaceState::Focused;
    painter.setPen(QPen(focused ? kBlue : QColor(0x7a, 0x87, 0x94), focused ? 2.0 : 1.0));
    painter.drawRoundedRect(face, 6, 6);
}

// The tick spans 17 by 14 pixels from `origin`, and the round pen adds 2 more on each side.
void drawCheckMark(QPainter& painter, const QPointF& origin)
{
    QPainterPath tick;
    tick.moveTo(origin + QPointF(0, 9));
    tick.lineTo(origin + QPointF(6, 15));
    tick.lineTo(origin + QPointF(17, 1));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kGreen, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
}

// The triangle is 14 high, so pictureButton's origin at y = 12.5 centres it on 19.5, half the
// button height of 39.
void drawPlaySign(QPainter& painter, const QPointF& origin)
{
    QPainterPath triangle;
    triangle.moveTo(origin);
    triangle.lineTo(origin + QPointF(11, 7));
    triangle.lineTo(origin + QPointF(0, 14));
    triangle.closeSubpath();
    painter.setPen(QPen(kGreen.darker(130), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(kGreen);
    painter.drawPath(triangle);
}

// Every id but 514 gets the "Start" face; bitmap() passes only 514 and 516.
QPixmap pictureButton(int buttonId, FaceState state)
{
    QPixmap pixmap(kPictureButtonSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawButtonFace(painter, QRectF(QPointF(0, 0), QSizeF(kPictureButtonSize)), state);
    // Sign and label move together by one pixel when pressed, while the face stays in place.
    const QPointF shift = state == FaceState::Pressed ? QPointF(1, 1) : QPointF(0, 0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    QString label;
    if (buttonId == 514) {
        drawCheckMark(painter, QPointF(9, 11) + shift);
        label = QStringLiteral("OK");
    } else {
        drawPlaySign(painter, QPointF(8, 12.5) + shift);
        label = QStringLiteral("Start");
        // The painter holds its own copy of the font, so the smaller size takes effect only
        // through another setFont.
        font.setPixelSize(11);
        painter.setFont(font);
    }
    painter.setPen(kInk);
    // Both label boxes end at x = 61 (27 + 34 and 21 + 40), 2 pixels before the button's right
    // edge. They differ on the left because the tick reaches further right than the triangle.
    painter.drawText(QRectF(buttonId == 514 ? 27 : 21, 0, buttonId == 514 ? 34 : 40, 39).translated(shift),
                     Qt::AlignVCenter | Qt::AlignHCenter, label);
    return pixmap;
}

// A small needle meter: scale from 135° to 45°, needle at `fraction`.
void drawMeter(QPainter& painter, const QRectF& area, double fraction)
{
    painter.setPen(QPen(QColor(0x8a, 0x96, 0xa3), 1.2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(area, 8, 8);
    // The pivot sits 12 pixels above the bottom to leave a strip for the caption. For the start
    // picture's meter of 104 by 86 at (14, 14) it is (66, 88), with a radius of 41.6.
    const QPointF pivot(area.center().x(), area.bottom() - 12);
    const double radius = area.width() * 0.40;
    QRectF arc(pivot.x() - radius, pivot.y() - radius, 2 * radius, 2 * radius);
    painter.setPen(QPen(kInk, 1.6));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, hence the factor
    // 16.
    painter.drawArc(arc, 45 * 16, 90 * 16);
    QPen zone(QColor(0xe0, 0x52, 0x3c), 3.0);
    painter.setPen(zone);
    // The red zone covers 45° to 63°, the last fifth of the scale, from tick 4 (135 - 4 * 18 = 63)
    // to tick 5.
    painter.drawArc(arc.adjusted(3, 3, -3, -3), 45 * 16, 18 * 16);
    painter.setPen(QPen(kInk, 1.4));
    for (int tick = 0; tick <= 5; ++tick) {
        const double angle = qDegreesToRadians(135.0 - tick * 18.0);
        // The sine is negated because y grows downwards in painter coordinates.
        const QPointF outer = pivot + QPointF(std::cos(angle), -std::sin(angle)) * radius;
        const QPointF inner = pivot + QPointF(std::cos(angle), -std::sin(angle)) * (radius - 7);
        painter.drawLine(inner, outer);
    }
    // A fraction of 0 points to 135° on the left, 1 to 45° on the right; 0.62 gives 79.2°, a
    // little right of upright. The value is not clamped, so callers keep it within 0 to 1.
    const double needle = qDegreesToRadians(135.0 - 90.0 * fraction);
    painter.setPen(QPen(QColor(0xd0, 0x30, 0x30), 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(pivot, pivot + QPointF(std::cos(needle), -std::sin(needle)) * (radius + 2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    // The hub comes after the needle so that it covers the needle's foot.
    painter.drawEllipse(pivot, 3.5, 3.5);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(kInk);
    painter.drawText(QRectF(area.left(), pivot.y() + 1, area.width(), 12), Qt::AlignCenter,
                     QStringLiteral("A-Eingang"));
}

// The Kubel itself: a box with four analog sockets, four output lamps and
// the start button.
void drawKubel(QPainter& painter, const QRectF& area)
{
    QLinearGradient body(area.topLeft(), area.bottomLeft());
    body.setColorAt(0, QColor(0x3d, 0x7e, 0xd8));
    body.setColorAt(1, QColor(0x24, 0x56, 0xa8));
    painter.setPen(QPen(QColor(0x1b, 0x3f, 0x7e), 1.5));
    painter.setBrush(body);
    painter.drawRoundedRect(area, 12, 12);

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(15);
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(area.left(), area.top() + 6, area.width(), 20), Qt::AlignCenter, QStringLiteral("KUBEL"));

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(9);
    small.setBold(true);
    // The offsets from here on are fixed pixels that do not scale with `area`. They fit the 132 by
    // 94 box of startPicture: the caption under the start button ends at 68 + 11 + 12 = 91, just
    // above the bottom edge.
    const double socketsTop = area.top() + 34;
    for (int i = 0; i < 4; ++i) {
        const QPointF centre(area.left() + 24 + i * 26, socketsTop);
        painter.setPen(QPen(QColor(0x9a, 0x72, 0x10), 1.2));
        painter.setBrush(QColor(0xf6, 0xc4, 0x3b));
        painter.drawEllipse(centre, 7, 7);
        painter.setBrush(QColor(0x55, 0x40, 0x0a));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre, 2.5, 2.5);
        painter.setFont(small);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(centre.x() - 8, centre.y() + 8, 16, 12), Qt::AlignCenter, QString(QChar('A' + i)));
    }
    const QColor lampOn(0x6c, 0xe0, 0x7c);
    const QColor lampOff(0x1c, 0x3a, 0x66);
    const double lampsTop = area.top() + 68;
    for (int i = 0; i < 4; ++i) {
        const QPointF centre(area.left() + 24 + i * 18, lampsTop);
        painter.setPen(QPen(QColor(0x14, 0x2c, 0x52), 1.0));
        // The lamps show a fixed pattern, the first and third lit.
        painter.setBrush(i % 2 == 0 ? lampOn : lampOff);
        painter.drawEllipse(centre, 5, 5);
    }
    const QPointF button(area.right() - 26, lampsTop);
    painter.setPen(QPen(QColor(0x8e, 0x1e, 0x1e), 1.2));
    painter.setBrush(QColor(0xe2, 0x45, 0x3a));
    painter.drawEllipse(button, 10, 10);
    painter.setFont(small);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(button.x() - 22, button.y() + 11, 44, 12), Qt::AlignCenter, QStringLiteral("Start"));
}

// A time recording: two curves over a light grid.
void drawRecording(QPainter& painter, const QRectF& area)
{
    painter.setPen(QPen(QColor(0x8a, 0x96, 0xa3), 1.2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(area, 8, 8);
    const QRectF plot = area.adjusted(12, 10, -10, -14);
    painter.setPen(QPen(QColor(0xdd, 0xe3, 0xea), 1.0));
    // Only the three inner lines are drawn in each direction; the axes, drawn afterwards, mark the
    // left and bottom edges.
    for (int i = 1; i < 4; ++i) {
        const double y = plot.top() + plot.height() * i / 4.0;
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        const double x = plot.left() + plot.width() * i / 4.0;
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    painter.setPen(QPen(kInk, 1.4));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // Each curve shows 1.25 periods over the width of the plot. Its amplitude is 0.38 of the
    // height, so it takes up at most 76 % of it and stays inside the frame. `phase` is in radians.
    const auto curve = [&](double phase, const QColor& colour) {
        QPainterPath path;
        for (int step = 0; step <= 60; ++step) {
            const double t = step / 60.0;
            const QPointF point(plot.left() + t * plot.width(),
                                plot.center().y() - std::sin(t * 2 * M_PI * 1.25 + phase) * plot.height() * 0.38);
            if (step == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    curve(0.0, kBlue);
    // A phase of a quarter period makes this curve begin at its crest, where the first begins on
    // the centre line.
    curve(M_PI / 2, QColor(0xf0, 0x8a, 0x24));
}

// Both control points lie halfway across, each level with its own end, so the cable leaves and
// arrives horizontally. From (118, 70) to (172, 48) they are (145, 70) and (145, 48).
void drawCable(QPainter& painter, const QPointF& from, const QPointF& to, const QColor& colour)
{
    QPainterPath cable;
    cable.moveTo(from);
    const double dx = (to.x() - from.x()) / 2;
    cable.cubicTo(from + QPointF(dx, 0), to - QPointF(dx, 0), to);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(cable);
}

QPixmap startPicture()
{
    QPixmap pixmap(kStartPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(1, 1, kStartPictureSize.width() - 2, kStartPictureSize.height() - 2);
    QLinearGradient background(card.topLeft(), card.bottomLeft());
    background.setColorAt(0, QColor(0xfd, 0xfe, 0xff));
    background.setColorAt(1, QColor(0xe4, 0xee, 0xf9));
    painter.setPen(QPen(QColor(0x9a, 0xa8, 0xb8), 1.0));
    painter.setBrush(background);
    painter.drawRoundedRect(card, 14, 14);

    const QRectF meter(14, 14, 104, 86);
    const QRectF kubel(162, 10, 132, 94);
    const QRectF recording(334, 14, 82, 86);
    // The cables have to be drawn before the instruments: their ends reach 10 and 4 pixels into
    // the Kubel's box, which then covers them.
    drawCable(painter, QPointF(meter.right(), 70), QPointF(kubel.left() + 10, 48), QColor(0xe0, 0x52, 0x3c));
    drawCable(painter, QPointF(kubel.right() - 4, 48), QPointF(recording.left(), 70), QColor(0x3a, 0x3a, 0x3a));
    drawMeter(painter, meter, 0.62);
    drawKubel(painter, kubel);
    drawRecording(painter, recording);
    return pixmap;
}

} // namespace

// Nothing is cached, so each call draws anew. QPixmap needs an existing QGuiApplication, which
// rules out calls during static initialisation.
QPixmap bitmap(int id)
{
    switch (id) {
    case 1514: return pictureButton(514, FaceState::Normal);
    case 3514: return pictureButton(514, FaceState::Pressed);
    case 5514: return pictureButton(514, FaceState::Focused);
    case 1516: return pictureButton(516, FaceState::Normal);
    case 3516: return pictureButton(516, FaceState::Pressed);
    case 5516: return pictureButton(516, FaceState::Focused);
    case 1600: return startPicture();
    default: return {};
    }
}

QIcon programIcon()
{
    // Drawn from the SVG of the menu entry, so that window, about box and
    // menu show one picture.
    QSvgRenderer renderer(QStringLiteral(":/icons/de.kubel.tovk.svg"));
    QIcon icon;
    // Each size is rendered from the vector picture itself instead of being scaled from another
    // pixmap.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // Painting has to finish before the icon takes the pixmap; otherwise the painter would
        // still be active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tovk::resources
