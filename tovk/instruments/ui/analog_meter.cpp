/*
 * Shows a value as a needle over a labelled scale, with an optional field for the raw number.
 * Setters that affect the geometry only store their input and mark the layout as needed; layOut()
 * then runs from the next paint, setValue() or geometry query and refreshes the geometry, the
 * field and the needle tip together. Painting draws from that stored result. The display aspect is
 * shared by all meters of the process.
 */
#include "tovk/instruments/ui/analog_meter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <optional>

namespace tovk {

namespace {
constexpr int kTickBits = 0x7F;
constexpr int kMaxTextLength = 128;

std::optional<DisplayAspect>& storedAspect()
{
    static std::optional<DisplayAspect> aspect;
    return aspect;
}

// Falls back to 100 by 100, which leaves vertical distances unscaled, when there is no screen or
// it reports no physical size. 1920 pixels across 480 mm give 400.
DisplayAspect measureAspect()
{
    DisplayAspect aspect;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return aspect;
    const QSizeF mm = screen->physicalSize();
    const QSize px = screen->size();
    if (mm.width() <= 0 || mm.height() <= 0) return aspect;
    aspect.horizontal = static_cast<int>(std::lround(px.width() * 100.0 / mm.width()));
    aspect.vertical = static_cast<int>(std::lround(px.height() * 100.0 / mm.height()));
    if (aspect.horizontal <= 0 || aspect.vertical <= 0) return DisplayAspect{};
    return aspect;
}
} // namespace

DisplayAspect AnalogMeter::displayAspect()
{
    // Measured once, on first use, unless setDisplayAspect() has stored a value before; a later
    // change of screen does not alter it.
    if (!storedAspect()) storedAspect() = measureAspect();
    return *storedAspect();
}

void AnalogMeter::setDisplayAspect(DisplayAspect aspect)
{
    storedAspect() = aspect;
}

AnalogMeter::AnalogMeter(QWidget* parent, int style) : QWidget(parent), style_(style), tickCount_(style & kTickBits)
{
    // This promises Qt that paintEvent() covers every pixel it is asked for, which its fill of the
    // whole widget does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void AnalogMeter::setScaleText(const QString& text)
{
    text_ = text.left(kMaxTextLength);
    // Marked before the name is rebuilt, so that scaleValueText() already reports the minimum.
    markLayoutNeeded(NeedleAfterLayout::AtMinimum);
    updateAccessibleName();
}

void AnalogMeter::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    markLayoutNeeded(NeedleAfterLayout::AtMinimum);
    updateAccessibleName();
}

void AnalogMeter::setUnit(const QString& unit)
{
    unit_ = unit;
    updateAccessibleName();
}

// Interpolates between the first and last non-empty labels, read as numbers with a decimal comma.
// With "U;0;2,5;5", a range of 0 to 255 and value 51, the result is 0 + 5 * 51 / 255, shown as
// "1,00". If either label is not purely a number, or the range is empty, the raw value is returned
// instead.
QString AnalogMeter::scaleValueText() const
{
    const QStringList fields = text_.split(QLatin1Char(';'));
    QStringList labels = fields.mid(1);
    labels.removeAll(QString());
    bool firstIsNumber = false;
    bool lastIsNumber = false;
    const double first =
        labels.isEmpty() ? 0
                         : QString(labels.front()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&firstIsNumber);
    const double last =
        labels.isEmpty() ? 0
                         : QString(labels.back()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&lastIsNumber);
    // Until the next layout after a new scale the needle rests at the minimum.
    const int value = layoutNeeded_ && needleAfterLayout_ == NeedleAfterLayout::AtMinimum ? minimum_ : value_;
    if (!firstIsNumber || !lastIsNumber || maximum_ == minimum_) return QString::number(value);
    const double shown = first + (last - first) * (value - minimum_) / double(maximum_ - minimum_);
    return QString::number(shown, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

void AnalogMeter::updateAccessibleName()
{
    const QString caption = text_.section(QLatin1Char(';'), 0, 0);
    QString name = caption.isEmpty() ? scaleValueText() : caption + QLatin1Char(' ') + scaleValueText();
    if (!unit_.isEmpty()) name += QLatin1Char(' ') + unit_;
    setAccessibleName(name);
    if (field_)
        field_->setAccessibleName(caption.isEmpty() ? QStringLiteral("Rohwert") : caption + QStringLiteral(" Rohwert"));
}

void AnalogMeter::setTickCount(int count)
{
    // A negative count brings back the one held in the low seven bits of the style.
    tickCount_ = count < 0 ? (style_ & kTickBits) : count;
    markLayoutNeeded(NeedleAfterLayout::AtMinimum);
}

void AnalogMeter::setValueFieldShown(bool shown)
{
    style_ = shown ? (style_ | kValueFieldStyle) : (style_ & ~kValueFieldStyle);
    // The field itself is created or deleted by layOut(), so valueText() changes only after the
    // next layout.
    markLayoutNeeded(NeedleAfterLayout::AtValue);
}

QString AnalogMeter::valueText() const
{
    return field_ ? field_->text() : QString();
}

const MeterGeometry& AnalogMeter::geometryForTest()
{
    if (layoutNeeded_) layOut();
    return geometry_;
}

MeterPoint AnalogMeter::needleTip()
{
    if (layoutNeeded_) layOut();
    return tip_;
}

void AnalogMeter::markLayoutNeeded(NeedleAfterLayout needle)
{
    // A pending move to the minimum outranks a later request to keep the value: setRange()
    // followed by a resize still ends at the minimum. Only layOut() clears it.
    if (needle == NeedleAfterLayout::AtMinimum || !layoutNeeded_) needleAfterLayout_ = needle;
    layoutNeeded_ = true;
    update();
}

// Qt lays a dialog out and polishes its fonts when it is first shown, after
// the values were set; a needle that fell back to the minimum then would
// contradict the value field until the input changes. So a new size or font
// keeps the needle at its value; a new scale, range or tick count moves it
// to the minimum until the next value.
void AnalogMeter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size() != event->oldSize()) markLayoutNeeded(NeedleAfterLayout::AtValue);
}

void AnalogMeter::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // The font is passed on at once; the field's rectangle follows with the next layout.
        if (field_) field_->setFont(font());
        markLayoutNeeded(NeedleAfterLayout::AtValue);
    }
    QWidget::changeEvent(event);
}

void AnalogMeter::layOut()
{
    const QFontMetrics metrics(font());
    MeterGeometry::Input input;
    input.width = width();
    input.height = height();
    input.charWidth = metrics.averageCharWidth();
    input.charHeight = metrics.height();
    input.tickCount = tickCount_;
    // Only the count is kept from this result, because its string views refer to a temporary
    // string that ends with the statement.
    input.labelFieldCount = splitScaleText(text_.toStdString()).labelFieldCount;
    input.minimum = minimum_;
    input.maximum = maximum_;
    input.aspect = displayAspect();
    geometry_.layout(input);

    const bool wantField = (style_ & kValueFieldStyle) != 0;
    if (wantField && !field_) {
        // The meter owns the label as its parent. A child added to a widget that is already
        // visible stays hidden until show() is called.
        field_ = new QLabel(QString::number(minimum_), this);
        field_->setObjectName(QStringLiteral("0"));
        field_->setAlignment(Qt::AlignCenter);
        field_->setFrameShape(QFrame::Box);
        field_->setAutoFillBackground(true);
        field_->setBackgroundRole(QPalette::Base);
        field_->setFont(font());
        field_->show();
        updateAccessibleName();
    } else if (!wantField && field_) {
        delete field_;
        // The null pointer is what valueText(), setValue() and changeEvent() test for, so it must
        // follow the deletion.
        field_ = nullptr;
    }
    if (field_) {
        const MeterGeometry::Rect r = geometry_.valueField();
        field_->setGeometry(r.x, r.y, r.width, r.height);
    }
    // The value has to be settled before the tip is computed from it. Resetting the request
    // afterwards lets a later resize keep the needle in place.
    if (needleAfterLayout_ == NeedleAfterLayout::AtMinimum) value_ = minimum_;
    tip_ = geometry_.needleTip(value_);
    needleAfterLayout_ = NeedleAfterLayout::AtValue;
    layoutNeeded_ = false;
}

// Depends on the current tip, so setValue() calls it both before and after moving the needle.
QRect AnalogMeter::needleRect() const
{
    const MeterGeometry::Rect r = geometry_.needleRect(tip_);
    return {r.x, r.y, r.width, r.height};
}

void AnalogMeter::setValue(int value)
{
    // Keeps the low 16 bits as a signed number: 40000 becomes -25536 and 65535 becomes -1.
    value = static_cast<std::int16_t>(value);
    if (layoutNeeded_) {
        // A pending layout must run before the value is stored; otherwise a waiting move to the
        // minimum would overwrite the new value at the next paint. The whole widget is repainted
        // then, since ticks and labels may have moved too.
        layOut();
        update();
    } else {
        update(needleRect()); // where the old needle was
    }
    value_ = value;
    tip_ = geometry_.needleTip(value);
    update(needleRect());
    if (field_) field_->setText(QString::number(value));
    updateAccessibleName();
}

void AnalogMeter::paintEvent(QPaintEvent* event)
{
    if (layoutNeeded_) layOut();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QColor ink = palette().color(QPalette::Text);
    const QPen inkPen(ink, 0);
    const QPen framePen(palette().color(QPalette::WindowText), 0);
    painter.setPen(inkPen);
    painter.setFont(font());

    for (const MeterTick& t : geometry_.ticks()) painter.drawLine(t.x1, t.y1, t.x2, t.y2);

    // Must outlive scale, whose caption and labels are string views.
    const std::string text = text_.toStdString();
    const ScaleText scale = splitScaleText(text);
    const QFontMetrics metrics(font());
    const int wide = width();
    painter.drawText(QRect(0, geometry_.captionY(), wide, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromStdString(std::string(scale.caption)));

    const auto& ticks = geometry_.ticks();
    const std::size_t step = static_cast<std::size_t>(geometry_.labelStep());
    // Field f belongs to tick f * step. An empty field draws nothing but still uses up its tick:
    // with step 2 the third field stands at tick 4 either way. Fields beyond the last tick are
    // dropped.
    for (std::size_t f = 0, tick = 0; f < scale.labels.size() && tick < ticks.size(); ++f, tick += step) {
        if (scale.labels[f].empty()) continue;
        const MeterTick& t = ticks[tick];
        // A rectangle twice the widget's width, centred on the tick's outer end, centres the text
        // there without measuring it; its bottom edge lies at the tick's end.
        painter.drawText(QRect(t.x2 - wide, t.y2 - metrics.height(), 2 * wide, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignBottom, QString::fromStdString(std::string(scale.labels[f])));
    }

    // The body, with its outline just outside the left, right and bottom edges.
    painter.setPen(framePen);
    painter.setBrush(QColor(128, 128, 128));
    painter.drawRect(-1, geometry_.dialBottom(), wide + 1, height() - geometry_.dialBottom());

    // Cuts the needle off at the top of the body, even where its line to the pivot runs on below.
    // Intersecting keeps the event's region in force.
    painter.setClipRect(QRect(0, 0, wide, geometry_.dialBottom()), Qt::IntersectClip);
    painter.setPen(inkPen);
    const MeterPoint pivot = geometry_.pivot();
    painter.drawLine(tip_.x, tip_.y, pivot.x, pivot.y);
}

} // namespace tovk
