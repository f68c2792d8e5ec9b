/*
 * Shows the link's analog and digital inputs and switches its outputs, laid out as the caller's
 * look describes. Values arrive either through refresh(), which reads the link, or through
 * showReadings(), which is handed them; both remember what is shown and redraw only what differs.
 * Clicks on output boxes go to the link, clicks on input lamps change the simulated inputs. An
 * observer on the link greys everything when no values come, and it is removed again in the
 * destructor.
 */
#include "tovk/instruments/ui/inputs_outputs_view.h"

#include "tovk/device/device_link.h"
#include "tovk/dialogs/link_reconnector.h"
#include "tovk/instruments/ui/analog_meter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tovk {

// The children are built before the observer is added, since showLinkCondition() goes through
// them. The direct call at the end shows the condition the link is already in, which the observer
// would not report until it changes.
InputsOutputsView::InputsOutputsView(DeviceLink& link, InputsOutputsLook look, QWidget* parent)
    : QWidget(parent), link_(link), look_(std::move(look))
{
    build();
    if (look_.ownNoValuesNotice) {
        noValues_ = new QLabel(this);
        noValues_->setObjectName(QStringLiteral("noValues"));
        noValues_->setAlignment(Qt::AlignCenter);
        noValues_->setWordWrap(true);
        noValues_->setStyleSheet(
            QStringLiteral("background: rgba(110, 110, 110, 170); color: white; font-size: 13pt; font-weight: bold;"));
        noValues_->hide();
    }
    linkObserver_ = link_.addConditionObserver([this] {
        showLinkCondition();
        emit linkConditionChanged();
    });
    showLinkCondition();
}

InputsOutputsView::~InputsOutputsView()
{
    // The observer holds this view by pointer; left in place, the link would call into a destroyed
    // object.
    link_.removeConditionObserver(linkObserver_);
}

void InputsOutputsView::build()
{
    auto* meterRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        meters_[i] = new AnalogMeter(this);
        meters_[i]->setObjectName(QString::number(look_.meterIds[i]));
        meters_[i]->setScaleText(look_.meterScales[i]);
        meters_[i]->setRange(0, 255);
        meters_[i]->setFixedSize(look_.meterSize);
        meterRow->addWidget(meters_[i]);
    }
    QWidget* inputs = buildInputLamps();
    QWidget* outputs = buildOutputBoxes();

    // The meter row gets its owner only here: the group box in the panel arrangement, the outer
    // row otherwise.
    if (look_.arrangement == InputsOutputsLook::Arrangement::Panel) {
        auto* analog = new QGroupBox(look_.analogTitle, this);
        analog->setLayout(meterRow);
        auto* digitalRow = new QHBoxLayout;
        digitalRow->addWidget(inputs, 3);
        digitalRow->addWidget(outputs, 2);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(analog);
        column->addLayout(digitalRow);
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(meterRow);
    auto* digital = new QVBoxLayout;
    digital->addWidget(inputs);
    digital->addWidget(outputs);
    row->addLayout(digital);
    row->addStretch();
}

QWidget* InputsOutputsView::buildInputLamps()
{
    auto* group = new QGroupBox(look_.inputsTitle, this);
    auto* row = new QHBoxLayout(group);
    // Bit 3 on the left, as on the Kubel.
    for (int k = 3; k >= 0; --k) {
        lamps_[k] = new QRadioButton(QString::number(k), group);
        lamps_[k]->setObjectName(QString::number(look_.firstInputLampId + k));
        // Radio buttons under one parent normally allow a single checked one, but several inputs
        // can be high at once.
        lamps_[k]->setAutoExclusive(false);
        // A lamp shows; the keyboard passes it by.
        lamps_[k]->setFocusPolicy(Qt::NoFocus);
        lamps_[k]->setAccessibleName(QStringLiteral("Digital-Eingang %1").arg(k));
        connect(lamps_[k], &QRadioButton::clicked, this, [this, k] { inputLampClicked(k); });
        row->addWidget(lamps_[k]);
    }
    // Without this option startLamp_ and battery_ are not created, so refresh() tests the same
    // option before it touches them.
    if (!look_.startAndBattery) return group;
    row->addSpacing(24);
    startLamp_ = new QRadioButton(QStringLiteral("Start-Taster"), group);
    startLamp_->setObjectName(QString::number(look_.startLampId));
    startLamp_->setAutoExclusive(false);
    // A click would toggle the lamp, so the mouse is kept away from it. The input lamps do take
    // clicks, for the simulation.
    startLamp_->setAttribute(Qt::WA_TransparentForMouseEvents);
    startLamp_->setFocusPolicy(Qt::NoFocus);
    startLamp_->setAccessibleName(QStringLiteral("Start-Taster"));
    row->addWidget(startLamp_);
    row->addStretch();
    auto* label = new QLabel(QStringLiteral("Batterie:"), group);
    row->addWidget(label);
    battery_ = new QLabel(group);
    battery_->setObjectName(QString::number(look_.batteryId));
    battery_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    battery_->setMinimumWidth(80);
    battery_->setAccessibleName(QStringLiteral("Batterie"));
    label->setBuddy(battery_);
    row->addWidget(battery_);
    return group;
}

QWidget* InputsOutputsView::buildOutputBoxes()
{
    auto* group = new QGroupBox(look_.outputsTitle, this);
    auto* row = new QHBoxLayout(group);
    for (int k = 3; k >= 0; --k) {
        // The ampersand makes the digit a shortcut, Alt+3 for output 3.
        outputs_[k] = new QCheckBox(QStringLiteral("&%1").arg(k), group);
        outputs_[k]->setObjectName(QString::number(look_.firstOutputId + k));
        outputs_[k]->setAccessibleName(QStringLiteral("Digital-Ausgang %1").arg(k));
        // clicked() comes from the user only, not from setChecked(), so setOutputBoxes() can show
        // a pattern without sending it.
        connect(outputs_[k], &QCheckBox::clicked, this, &InputsOutputsView::outputBoxClicked);
        row->addWidget(outputs_[k]);
    }
    row->addStretch();
    return group;
}

// Everything is read first and shown afterwards. If the link fails at any point, the display keeps
// the complete earlier set and not a mixture of old and new values.
void InputsOutputsView::refresh(bool withStartAndBattery)
{
    if (!link_.valuesCome()) return;
    std::array<int, 4> values{};
    for (int i = 0; i < 4; ++i) {
        // The link counts the analog inputs from 1, the arrays here from 0.
        values[i] = link_.readAnalogInput(i + 1);
        if (!link_.valuesCome()) return; // the port went away: keep the last values under the notice
    }
    const bool readStartAndBattery = withStartAndBattery && look_.startAndBattery;
    const bool startPressed = readStartAndBattery && link_.readStartButton() != 0;
    const int millivolts = readStartAndBattery ? link_.readBatteryVoltage() : 0;
    const int inputs = link_.readDigitalInputs();
    if (!link_.valuesCome()) return;

    for (int i = 0; i < 4; ++i) showMeter(i, values[i]);
    if (readStartAndBattery) {
        startLamp_->setChecked(startPressed);
        // %g drops trailing zeros: 7250 mV reads "7.25 Volt", 7000 mV "7 Volt".
        battery_->setText(QString::asprintf("%g Volt", millivolts / 1000.0));
    }
    if (look_.boxesFollowOutputs) setOutputBoxes(link_.io().outputPattern);
    // showReadings() may have disabled single lamps, so a successful reading enables them again.
    for (QRadioButton* lamp : lamps_) lamp->setEnabled(true);
    if (inputs != shownInputs_) showLamps(inputs);
    shownInputs_ = inputs;
}

// A negative value means that there is no reading. Such a meter or the lamps are greyed but keep
// what they showed last, and the remembered value stays too.
void InputsOutputsView::showReadings(const ShownReadings& readings)
{
    for (int i = 0; i < 4; ++i) {
        meters_[i]->setEnabled(readings.analog[i] >= 0);
        if (readings.analog[i] >= 0) showMeter(i, readings.analog[i]);
    }
    for (QRadioButton* lamp : lamps_) lamp->setEnabled(readings.digitalInputs >= 0);
    if (readings.digitalInputs >= 0 && readings.digitalInputs != shownInputs_) {
        showLamps(readings.digitalInputs);
        shownInputs_ = readings.digitalInputs;
    }
    if (look_.boxesFollowOutputs) setOutputBoxes(link_.io().outputPattern);
}

void InputsOutputsView::showMeter(int i, int value)
{
    // Comes before the comparison, or a meter that was greyed and then got the same value again
    // would stay grey.
    meters_[i]->setEnabled(true);
    if (value == shownValues_[i]) return;
    meters_[i]->setValue(value);
    shownValues_[i] = value;
}

// Bit k belongs to box k: pattern 5 checks boxes 0 and 2 and unchecks 1 and 3. Boxes that already
// agree are not touched.
void InputsOutputsView::setOutputBoxes(int pattern)
{
    for (int k = 0; k < 4; ++k)
        if (outputs_[k]->isChecked() != (((pattern >> k) & 1) != 0)) outputs_[k]->setChecked((pattern >> k) & 1);
}

// The reverse of setOutputBoxes(): boxes 1 and 3 checked give 2 + 8 = 10.
int InputsOutputsView::outputBoxPattern() const
{
    int pattern = 0;
    for (int k = 0; k < 4; ++k)
        if (outputs_[k]->isChecked()) pattern |= 1 << k;
    return pattern;
}

int InputsOutputsView::refreshPeriod(int normalMs) const
{
    return link_.valuesCome() ? normalMs : LinkReconnector::kPeriodMs;
}

void InputsOutputsView::showLamps(int pattern)
{
    for (int k = 0; k < 4; ++k) lamps_[k]->setChecked((pattern >> k) & 1);
}

// The box has already changed when clicked() arrives, so the pattern read here is the new one. The
// signal goes out before the comparison, so a listener learns of the click even when the link
// already holds that pattern.
void InputsOutputsView::outputBoxClicked()
{
    const int pattern = outputBoxPattern();
    emit outputsClicked(pattern);
    if (link_.io().outputPattern == pattern) return;
    // The link keeps the pattern only when it sends it; in simulation the
    // pattern is kept here, as the program's "Ausgang" lines keep it there,
    // so that every view of the outputs agrees.
    if (link_.state().simulation) link_.io().outputPattern = static_cast<std::uint16_t>(pattern);
    link_.writeDigitalOutputs(pattern);
}

void InputsOutputsView::inputLampClicked(int input)
{
    if (link_.state().simulation) {
        // Flips just the clicked input: pattern 5 with a click on input 1 becomes 7, and a second
        // click makes it 5 again.
        link_.io().simulatedInputPattern ^= static_cast<std::uint16_t>(1 << input);
        showLamps(link_.io().simulatedInputPattern);
    } else {
        // Qt has already toggled the lamp. As refresh() skips an unchanged pattern, the wrong
        // state would stay; -1 differs from every pattern of inputs and forces the lamps to be
        // set.
        shownInputs_ = -1; // the next refresh shows the real inputs again
    }
}

// Greying the direct children is enough, because a disabled group box disables what is inside it.
// The notice is left out so that its text is not greyed as well.
void InputsOutputsView::showLinkCondition()
{
    const bool values = link_.valuesCome();
    // The values stay where they were, greyed: the last measurement, no
    // longer a live one.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != noValues_) child->setEnabled(values);
    if (!noValues_) return;
    if (values) {
        noValues_->hide();
        return;
    }
    noValues_->setText(QStringLiteral("Keine Messwerte\n") + QString::fromStdString(link_.statusText()));
    noValues_->setGeometry(rect());
    // The notice has to be above the meters and groups, which it covers as a translucent sheet.
    noValues_->raise();
    noValues_->show();
}

void InputsOutputsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The notice belongs to no layout, so its size has to follow the view by hand, even while it
    // is hidden.
    if (noValues_) noValues_->setGeometry(rect());
}

} // namespace tovk
