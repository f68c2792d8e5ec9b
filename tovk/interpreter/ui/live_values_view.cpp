/*
 * Shows the values of a run as labels and lamps in a group box. The constructor creates the
 * widgets once, and showValues() refills them from what the interpreter holds. Readings use a
 * negative number for "not taken yet", which analogText() turns into a dash and showLamp() into a
 * disabled lamp.
 */
#include "tovk/interpreter/ui/live_values_view.h"

#include "tovk/interpreter/interpreter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace tovk {

namespace {

// The raw reading 255 stands for this voltage.
constexpr double kFullScaleVolts = 2.5;
const QString kUnknown = QStringLiteral("–");

QLabel* valueLabel(int id, QWidget* parent)
{
    auto* label = new QLabel(kUnknown, parent);
    // The numeric id serves as the object name, so the widget can be found by it.
    label->setObjectName(QString::number(id));
    // Reserves room for the longest reading, so the columns do not move when a dash becomes a
    // value.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0,00 V (000)")));
    return label;
}

} // namespace

LiveValuesView::LiveValuesView(QWidget* parent) : QGroupBox(QStringLiteral("Werte"), parent)
{
    setObjectName(QString::number(kIdGroup));
    auto* grid = new QGridLayout(this);
    zahl_ = valueLabel(kIdZahl, this);
    clock_ = valueLabel(kIdClock, this);
    grid->addWidget(new QLabel(QStringLiteral("Zahl:"), this), 0, 0);
    grid->addWidget(zahl_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Uhr:"), this), 0, 2);
    grid->addWidget(clock_, 0, 3);
    for (int i = 0; i < 4; ++i) {
        analog_[i] = valueLabel(kIdAnalogA + i, this);
        const QString name = QStringLiteral("%1-Eingang:").arg(QChar(u'A' + i));
        // Two inputs share a row, each with a name and a value column: A goes to row 1, column 0,
        // and D to row 2, column 2.
        grid->addWidget(new QLabel(name, this), 1 + i / 2, (i % 2) * 2);
        grid->addWidget(analog_[i], 1 + i / 2, (i % 2) * 2 + 1);
    }

    auto* inputRow = new QHBoxLayout;
    // Bit 3 on the left, as on the Kubel and in the editor's live view.
    for (int k = 3; k >= 0; --k) inputRow->addWidget(inputs_[k] = lamp(QString::number(k), kIdInput0 + k));
    inputRow->addSpacing(12);
    inputRow->addWidget(startButton_ = lamp(QStringLiteral("StartTaster"), kIdStartButton));
    inputRow->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Eingänge:"), this), 3, 0);
    grid->addLayout(inputRow, 3, 1, 1, 3);

    auto* outputRow = new QHBoxLayout;
    for (int k = 3; k >= 0; --k) outputRow->addWidget(outputs_[k] = lamp(QString::number(k), kIdOutput0 + k));
    outputRow->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Ausgänge:"), this), 4, 0);
    grid->addLayout(outputRow, 4, 1, 1, 3);
}

QRadioButton* LiveValuesView::lamp(const QString& text, int id)
{
    auto* lamp = new QRadioButton(text, this);
    lamp->setObjectName(QString::number(id));
    // Radio buttons with the same parent exclude each other by default, so lighting one lamp would
    // put out the others.
    lamp->setAutoExclusive(false);
    lamp->setFocusPolicy(Qt::NoFocus);
    // A lamp shows; a click must not change what it shows.
    lamp->setAttribute(Qt::WA_TransparentForMouseEvents);
    showLamp(lamp, -1);
    return lamp;
}

void LiveValuesView::showLamp(QRadioButton* lamp, int state)
{
    // An unknown lamp is greyed out, which tells it from one that is off.
    lamp->setEnabled(state >= 0);
    lamp->setChecked(state == 1);
}

QString LiveValuesView::analogText(int raw)
{
    if (raw < 0) return kUnknown;
    // For 125 this is 125 * 2.5 / 255 = 1.2255, shown as "1,23". QString::number writes a point in
    // any locale, hence the replacement.
    const QString volts = QString::number(raw * kFullScaleVolts / 255.0, 'f', 2).replace(u'.', u',');
    return QStringLiteral("%1 V (%2)").arg(volts).arg(raw);
}

void LiveValuesView::showValues(const Interpreter& interpreter)
{
    const LastReadings& last = interpreter.lastReadings();
    zahl_->setText(QString::number(interpreter.zahl()));
    clock_->setText(QString::number(interpreter.stopwatchSecondsNow(), 'f', 1).replace(u'.', u',') +
                    QStringLiteral(" s"));
    for (int i = 0; i < 4; ++i) analog_[i]->setText(analogText(last.analog[i]));
    for (int k = 0; k < 4; ++k) {
        // The test for a negative value must come before the shift: -1 has its bits set and would
        // light the four lamps. A reading of 1010 lights lamps 3 and 1.
        showLamp(inputs_[k], last.digitalInputs < 0 ? -1 : (last.digitalInputs >> k) & 1);
        // Outputs are what the program has set, not a reading, so they have no unknown state.
        showLamp(outputs_[k], (interpreter.outputPattern() >> k) & 1);
    }
    showLamp(startButton_, last.startButton < 0 ? -1 : (last.startButton == 1 ? 1 : 0));
}

} // namespace tovk
