/*
 * Polls the device link on the dialog's timer and shows the four analog inputs, the digital
 * inputs, the start button and the battery, while clicks on the output boxes travel the other way
 * to the device. The constructor builds the widgets, takes a first reading into the cached values
 * and then starts the sampler. From then on tick() compares meter and lamp readings with that
 * cache and touches those widgets only on a change. A click on an output box gathers all four
 * boxes into one bit pattern, which goes to the instrument memory and then to the link.
 */
#include "tovk/instruments/ui/inputs_outputs_panel.h"

#include "tovk/device/device_link.h"
#include "tovk/instruments/ui/analog_meter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tovk {

using resources::InstrumentControl;

namespace {
const char* const kMeterTexts[4] = {
    "A-Eingang;0;0.5;1;1.5;2;2.5",
    "B-Eingang;0;0.5;1;1.5;2;2.5",
    "C-Eingang;0;0.5;1;1.5;2;2.5",
    "D-Eingang;0;0.5;1;1.5;2;2.5",
};
} // namespace

InputsOutputsPanel::InputsOutputsPanel(InstrumentContext& ctx, QWidget* parent)
    : InstrumentDialog(ctx, parent, resources::DialogTemplate::InputsOutputs, QStringLiteral("Eingänge - Ausgänge"),
                       310)
{
    // The widget pointers are null until this has run, and the lines below use them without a
    // check.
    buildControls();

    // The boxes show the pattern of the last use; nothing is sent yet.
    for (int k = 0; k < 4; ++k) outputs_[k]->setChecked((ctx.memory.panel.outputPattern >> k) & 1);

    DeviceLink& link = ctx.link;
    for (int i = 0; i < 4; ++i) {
        meters_[i]->setScaleText(QString::fromLatin1(kMeterTexts[i]));
        meters_[i]->setRange(0, 255);
    }
    // The link counts analog inputs from 1, the arrays here from 0. These first readings fill the
    // cache, so the first tick moves a meter only if its input has changed since.
    for (int i = 0; i < 4; ++i) shownValues_[i] = link.readAnalogInput(i + 1);
    shownPattern_ = link.readDigitalInputs();
    markLamps(shownPattern_);
    for (int i = 0; i < 4; ++i) meters_[i]->setValue(shownValues_[i]);
    startSampling();
}

void InputsOutputsPanel::buildControls()
{
    auto* analog = new QGroupBox(QStringLiteral(" Eingänge Analog"), this);
    auto* meterRow = new QHBoxLayout(analog);
    for (int i = 0; i < 4; ++i) {
        meters_[i] = new AnalogMeter(analog);
        meters_[i]->setObjectName(resources::controlName(InstrumentControl::kFirstMeter, i));
        meters_[i]->setFixedSize(170, 112);
        meterRow->addWidget(meters_[i]);
    }

    auto* digitalIn = new QGroupBox(QStringLiteral(" Eingänge Digital"), this);
    auto* inRow = new QHBoxLayout(digitalIn);
    // Created from 3 down to 0 so that the highest bit stands on the left, as in a written binary
    // number; the array index stays the bit number.
    for (int k = 3; k >= 0; --k) {
        lamps_[k] = new QRadioButton(QString::number(k), digitalIn);
        lamps_[k]->setObjectName(resources::controlName(InstrumentControl::kFirstInputLamp, k));
        // Radio buttons under one parent exclude each other by default. The inputs are
        // independent: pattern 5 must light lamps 0 and 2 together.
        lamps_[k]->setAutoExclusive(false);
        // clicked comes from the user only, not from setChecked(), so markLamps() does not end up
        // in this handler.
        connect(lamps_[k], &QRadioButton::clicked, this, [this, k] { inputLampClicked(k); });
        inRow->addWidget(lamps_[k]);
    }
    inRow->addSpacing(24);
    startLamp_ = new QRadioButton(QStringLiteral("Start-Taster"), digitalIn);
    startLamp_->setObjectName(resources::controlName(InstrumentControl::kStartLamp));
    startLamp_->setAutoExclusive(false);
    // This lamp only displays: the mouse passes through it, and without focus the keyboard cannot
    // toggle it either.
    startLamp_->setAttribute(Qt::WA_TransparentForMouseEvents);
    startLamp_->setFocusPolicy(Qt::NoFocus);
    inRow->addWidget(startLamp_);
    inRow->addStretch();
    inRow->addWidget(new QLabel(QStringLiteral("Batterie:"), digitalIn));
    battery_ = new QLabel(digitalIn);
    battery_->setObjectName(resources::controlName(InstrumentControl::kBattery));
    battery_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    battery_->setMinimumWidth(80);
    inRow->addWidget(battery_);

    auto* digitalOut = new QGroupBox(QStringLiteral(" Ausgänge Digital"), this);
    auto* outRow = new QHBoxLayout(digitalOut);
    for (int k = 3; k >= 0; --k) {
        outputs_[k] = new QCheckBox(QStringLiteral("&%1").arg(k), digitalOut);
        outputs_[k]->setObjectName(resources::controlName(InstrumentControl::kFirstOutput, k));
        connect(outputs_[k], &QCheckBox::clicked, this, &InputsOutputsPanel::outputBoxClicked);
        outRow->addWidget(outputs_[k]);
    }
    outRow->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = makeOkButton();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    buttons->addWidget(makeHelpButton());

    auto* digitalRow = new QHBoxLayout;
    digitalRow->addWidget(digitalIn, 3);
    digitalRow->addWidget(digitalOut, 2);

    auto* column = new QVBoxLayout(this);
    column->addWidget(analog);
    column->addLayout(digitalRow);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void InputsOutputsPanel::tick()
{
    DeviceLink& link = ctx().link;
    for (int i = 0; i < 4; ++i) {
        const int value = link.readAnalogInput(i + 1);
        if (!link.valuesCome()) return; // the port went away: keep the last values under the notice
        if (value != shownValues_[i]) {
            meters_[i]->setValue(value);
            shownValues_[i] = value;
        }
    }
    // All three are read before any is shown, so a link that breaks part way leaves the three
    // displays at their previous values.
    const bool startPressed = link.readStartButton() != 0;
    const int millivolts = link.readBatteryVoltage();
    const int pattern = link.readDigitalInputs();
    if (!link.valuesCome()) return;
    startLamp_->setChecked(startPressed);
    // %g drops trailing zeros: 7250 mV gives "7.25 Volt", 9000 mV gives "9 Volt".
    battery_->setText(QString::asprintf("%g Volt", millivolts / 1000.0));
    if (pattern != shownPattern_) markLamps(pattern);
    shownPattern_ = pattern;
}

// Bit k lights lamp k, so 10 (binary 1010) lights lamps 3 and 1. Bits above 3 are ignored.
void InputsOutputsPanel::markLamps(int pattern)
{
    for (int k = 0; k < 4; ++k) lamps_[k]->setChecked((pattern >> k) & 1);
}

// The whole pattern is rebuilt from the boxes on each click, whichever one was hit: boxes 0 and 3
// ticked give 1 + 8 = 9. It is remembered even when the link already holds the same pattern and
// the write is skipped.
void InputsOutputsPanel::outputBoxClicked()
{
    int pattern = 0;
    for (int k = 0; k < 4; ++k)
        if (outputs_[k]->isChecked()) pattern |= 1 << k;
    ctx().memory.panel.outputPattern = pattern;
    DeviceLink& link = ctx().link;
    if (link.io().outputPattern != pattern) link.writeDigitalOutputs(pattern);
}

// Qt has toggled the lamp before this runs. In simulation the click flips that input's bit, so
// pattern 5 with input 1 becomes 7, and the lamps are redrawn from the result. With a real device
// the toggle means nothing: -1 differs from the patterns 0 to 15, which makes tick() mark all
// lamps afresh.
void InputsOutputsPanel::inputLampClicked(int input)
{
    DeviceLink& link = ctx().link;
    if (link.state().simulation) {
        link.io().simulatedInputPattern ^= static_cast<std::uint16_t>(1 << input);
        markLamps(link.io().simulatedInputPattern);
    } else {
        shownPattern_ = -1; // the next tick shows the real inputs again
    }
}

int openInputsOutputsPanel(InstrumentContext& ctx, QWidget* parent)
{
    InputsOutputsPanel panel(ctx, parent);
    return runInstrument(ctx, panel, parent);
}

} // namespace tovk
