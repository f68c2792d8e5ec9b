/*
 * Draws the start screen as one centred column: title, two lines of text, picture. The title is
 * rendered once into a pixmap in the constructor, and paintEvent() copies it on each repaint.
 * Positions are added up from the title's height, so textBottom() and the loop in paintEvent()
 * must agree on the number and height of the lines.
 */
#include "tovk/shell/start_screen.h"

#include "tovk/resources/dialog_templates.h"
#include "tovk/resources/pictures.h"

#include <QFontMetrics>
#include <QPainter>

namespace tovk {

namespace {

const QColor kLightGrey(192, 192, 192);
const QString kTitle = QStringLiteral(" Tovik ");

// The title picture: light grey, the text white at (0, 0), black at (2, 2)
// and grey at (1, 1), which makes it look pressed into the background.
QPixmap embossedTitle()
{
    const QFont font = StartScreen::titleFont();
    const QFontMetrics metrics(font);
    // The black copy is shifted by 2 pixels, so the picture needs room beyond the plain text size.
    const QSize size(metrics.horizontalAdvance(kTitle) + 4, metrics.height() + 4);
    QPixmap picture(size);
    if (picture.isNull()) return picture;
    picture.fill(kLightGrey);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    const auto draw = [&](QPoint at, const QColor& colour) {
        painter.setPen(colour);
        // drawText() takes the baseline, so adding the ascent makes `at` the top left corner of
        // the text.
        painter.drawText(at.x(), at.y() + metrics.ascent(), kTitle);
    };
    // The grey copy must come last: it covers the middle and leaves a white edge at the top left
    // and a black one at the bottom right.
    draw({0, 0}, Qt::white);
    draw({2, 2}, Qt::black);
    draw({1, 1}, kLightGrey);
    return picture;
}

} // namespace

StartScreen::StartScreen(QWidget* parent) : QWidget(parent), title_(embossedTitle())
{
    setObjectName(QStringLiteral("StartScreen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kLightGrey);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
}

// Face "Times", a cell height of 200 pixels, an average character width of
// 75 pixels, extra bold, italic, underlined.
QFont StartScreen::titleFont()
{
    QFont font(QStringLiteral("Times"));
    font.setStyleHint(QFont::Serif);
    font.setWeight(QFont::ExtraBold);
    font.setItalic(true);
    font.setUnderline(true);
    font.setPixelSize(200);
    const int cellHeight = QFontMetrics(font).height();
    // Scales the size so that the cell, not the font size, is about 200 pixels high: a measured
    // 230 gives 40000 / 230 = 173.
    if (cellHeight > 0) font.setPixelSize(200 * 200 / cellHeight);
    const int averageWidth = QFontMetrics(font).averageCharWidth();
    // Measured after the height is corrected, as that changes the width. The stretch is a
    // percentage: an average of 60 gives 7500 / 60 = 125.
    if (averageWidth > 0) font.setStretch(qBound(1, 75 * 100 / averageWidth, 4000));
    return font;
}

int StartScreen::textBottom() const
{
    return title_.height() + 2 * fontMetrics().height();
}

QPoint StartScreen::pictureOrigin() const
{
    return {width() / 2 - resources::kStartPictureSize.width() / 2, textBottom() + 32};
}

void StartScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int centre = width() / 2;
    if (!title_.isNull()) painter.drawPixmap(centre - title_.width() / 2, 0, title_);
    painter.setPen(palette().color(QPalette::WindowText));
    const int lineHeight = fontMetrics().height();
    int y = title_.height();
    for (const QString& line : {resources::noticeLine(), QString::fromUtf8(resources::kVersionLine)}) {
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
        y += lineHeight;
    }
    painter.drawPixmap(pictureOrigin(), resources::bitmap(1600));
}

} // namespace tovk
