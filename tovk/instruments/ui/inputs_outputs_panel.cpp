/*
 * Puts the shared view of inputs and outputs into a dialog and keeps it current by sampling. Each
 * tick refreshes the view, which reads the link itself. The view reports back through two signals:
 * a clicked output pattern is stored in the context's memory for the next opening, and a change of
 * the link's condition sets the sampling interval anew.
 */
#include "tovk/instruments/ui/inputs_outputs_panel.h"

#include "tovk/instruments/ui/inputs_outputs_view.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovk {

using resources::InstrumentControl;

namespace {

// The view names its widgets by these numbers, counting up from each first one. For i = 2 the
// meter gets kFirstMeter + 2 and a scale text that begins with "C-Eingang".
InputsOutputsLook panelLook()
{
    InputsOutputsLook look;
    look.arrangement = InputsOutputsLook::Arrangement::Panel;
    for (int i = 0; i < 4; ++i) {
        look.meterIds[i] = static_cast<int>(InstrumentControl::kFirstMeter) + i;
        look.meterScales[i] = QStringLiteral("%1-Eingang;0;0.5;1;1.5;2;2.5").arg(QChar(u'A' + i));
    }
    look.meterSize = QSize(170, 112);
    look.firstInputLampId = static_cast<int>(InstrumentControl::kFirstInputLamp);
    look.firstOutputId = static_cast<int>(InstrumentControl::kFirstOutput);
    look.analogTitle = QStringLiteral(" Eingänge Analog");
    look.inputsTitle = QStringLiteral(" Eingänge Digital");
    look.outputsTitle = QStringLiteral(" Ausgänge Digital");
    look.startAndBattery = true;
    look.startLampId = static_cast<int>(InstrumentControl::kStartLamp);
    look.batteryId = static_cast<int>(InstrumentControl::kBattery);
    // The dialog says "Keine Messwerte" over all of itself.
    look.ownNoValuesNotice = false;
    return look;
}

} // namespace

InputsOutputsPanel::InputsOutputsPanel(InstrumentContext& ctx, QWidget* parent)
    : InstrumentDialog(ctx, parent, resources::DialogTemplate::InputsOutputs, QStringLiteral("Eingänge - Ausgänge"),
                       310),
      view_(new InputsOutputsView(ctx.link, panelLook(), this))
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = makeOkButton();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    buttons->addWidget(makeHelpButton());
    auto* column = new QVBoxLayout(this);
    column->addWidget(view_);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    // The boxes show the pattern of the last use; nothing is sent yet.
    view_->setOutputBoxes(ctx.memory.panel.outputPattern);
    connect(view_, &InputsOutputsView::outputsClicked, this,
            [&ctx](int pattern) { ctx.memory.panel.outputPattern = pattern; });
    // The first reading leaves out the start button and the battery; tick() reads them too, as
    // refresh() includes them by default.
    view_->refresh(false);
    startSampling();
    // While the link is broken nothing is read: look for values no more
    // often than the link looks for its device.
    const auto pace = [this] { sampler().setInterval(view_->refreshPeriod(kSamplePeriodMs)); };
    connect(view_, &InputsOutputsView::linkConditionChanged, this, pace);
    // The signal reports changes only, so the interval for the present condition is set once by
    // hand, after sampling has been started.
    pace();
}

void InputsOutputsPanel::tick()
{
    view_->refresh();
}

int openInputsOutputsPanel(InstrumentContext& ctx, QWidget* parent)
{
    InputsOutputsPanel panel(ctx, parent);
    return runInstrument(ctx, panel, parent);
}

} // namespace tovk
