#pragma once

#include "tovk/instruments/meter_geometry.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace tovk {

// A moving-coil meter: a 90-degree arc of ticks with labels, a caption, a
// grey body and a needle pivoting below the dial, with an optional framed
// field that shows the raw value. The scale text is the caption followed by
// the labels, separated by ";" ("A-Eingang;0;0.5;1;1.5;2;2.5").
class AnalogMeter : public QWidget {
    Q_OBJECT

public:
    // Style: bits 0-6 the tick count, bit 15 the value field.
    static constexpr int kValueFieldStyle = 0x8000;
    static constexpr int kDefaultStyle = 0x800B; // 11 ticks with value field

    explicit AnalogMeter(QWidget* parent = nullptr, int style = kDefaultStyle);

    void setScaleText(const QString& text);
    QString scaleText() const { return text_; }

    void setValue(int value);
    void setRange(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // A negative count takes the count of the style again.
    void setTickCount(int count);
    int tickCount() const { return tickCount_; }
    void setValueFieldShown(bool shown);

    // The accessible name gives the caption and the value in the units of
    // the scale, followed by the unit: "A-Eingang 1,25 V". Every meter of
    // the program shows an input voltage, so the unit is "V" until set.
    void setUnit(const QString& unit);
    // The value the needle shows, read on the scale's first and last label
    // ("1,25"); the raw value when the labels are no numbers.
    QString scaleValueText() const;

    // The value field's text, or an empty string without a field.
    QString valueText() const;
    const MeterGeometry& geometryForTest();
    // Where the needle ends at the next paint.
    MeterPoint needleTip();

    // Pixels per 100 mm of the display, measured once from the primary
    // screen; tests may set them.
    static DisplayAspect displayAspect();
    static void setDisplayAspect(DisplayAspect aspect);

    QSize sizeHint() const override { return {150, 130}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class NeedleAfterLayout { AtMinimum, AtValue };
    void markLayoutNeeded(NeedleAfterLayout needle);
    void layOut();
    QRect needleRect() const;
    void updateAccessibleName();

    QString text_;
    int style_;
    int tickCount_;
    int minimum_ = 0;
    int maximum_ = 100;
    bool layoutNeeded_ = true;
    NeedleAfterLayout needleAfterLayout_ = NeedleAfterLayout::AtMinimum;
    int value_ = 0; // where the needle points; the minimum after a new scale
    MeterGeometry geometry_;
    MeterPoint tip_;
    QLabel* field_ = nullptr;
    QString unit_ = QStringLiteral("V");
};

} // namespace tovk
