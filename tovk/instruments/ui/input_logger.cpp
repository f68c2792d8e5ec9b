#include "tovk/instruments/ui/input_logger.h"

#include "tovk/device/device_link.h"
#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/plot_area.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace tovk {

using resources::InstrumentControl;

namespace {
// The lanes' bottom line: the last lane's base line lies on it and the grid
// line under a base line one pixel lower, so the plot is two pixels taller
// than the lanes, or input 3 would be drawn outside it when low.
constexpr int kLaneBottom = 240;
const QSize kPlotSize(500, kLaneBottom + 2);
const QColor kGridColour(127, 127, 127);
} // namespace

InputLogger::InputLogger(InstrumentContext& context, QWidget* parent)
    : SweepRecorder(context, parent, resources::DialogTemplate::InputLogger, QStringLiteral("Eingangs-Schreiber"), 340,
                    context.memory.logger.timeIndex)
{
    buildControls();
    const InputLoggerMemory& memory = ctx().memory.logger;
    restoreSweep(memory.started, memory.continuous);
}

void InputLogger::buildControls()
{
    makePlot(kPlotSize);

    // Lane labels beside each lane's base line.
    picture_ = new QWidget(this);
    auto* lanes = new QWidget(picture_);
    lanes->setFixedSize(16, kPlotSize.height());
    for (int k = 0; k < 4; ++k) {
        auto* label = new QLabel(QString::number(k), lanes);
        label->setObjectName(resources::controlName(InstrumentControl::kFirstLaneLabel, k));
        label->setAlignment(Qt::AlignCenter);
        const int base = laneBase(k, kLaneBottom);
        label->setGeometry(0, base - 8 - label->fontMetrics().height() / 2, 16, label->fontMetrics().height());
    }

    QLabel* timeText = makeTimeText(QStringLiteral("0000"));

    auto* plotGrid = new QGridLayout(picture_);
    plotGrid->setContentsMargins(0, 0, 0, 0);
    plotGrid->addWidget(lanes, 0, 0);
    plotGrid->addWidget(plot(), 0, 1);
    plotGrid->addWidget(timeText, 1, 1);

    QGroupBox* time = makeMeasuringTimeGroup();
    const RunControls& measuring = makeRunGroup();
    connect(measuring.stop, &QRadioButton::clicked, this, [this] { stopSampling(); });

    QPushButton* ok = makeOkButton();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    arrange(picture_, Qt::AlignTop, {time, measuring.group}, ok);
    ok->setFocus();
}

int InputLogger::laneBottom() const
{
    return plot()->bottom() - 2;
}

void InputLogger::drawGrid()
{
    plot()->drawLines(loggerGrid(plot()->right(), laneBottom()), kGridColour);
}

void InputLogger::tick()
{
    const int pattern = ctx().link.readDigitalInputs();
    if (pattern < 0 || !ctx().link.valuesCome()) return;
    const int x = sweepXNow();
    if (run().start->isChecked()) {
        int& remembered = ctx().memory.logger.lastPattern;
        plot()->drawLines(loggerTrace(pattern, remembered, x, lastX_, laneBottom()), traceColour());
        remembered = pattern;
        Sample sample = timedSample();
        sample.setDigital(pattern);
        recording_.append(sample);
        if (x >= plot()->right() && endSweep()) return;
    }
    lastX_ = x;
}

// Another program taking the focus ends the drawing until Start, but the
// traces and their data stay: a finished measurement must not be lost to a
// click elsewhere. Start clears them as after any stop.
void InputLogger::applicationActivationChanged()
{
    run().stop->setChecked(true);
}

RecorderExport InputLogger::exportData() const
{
    const ExportPicture drawing{
        plot(), windowTitle(), laneAxis(laneBottom()), sweepTimeAxis(plot()->right(), measuringTimeMs()), {}};
    return {recording_, CsvColumns::logicLevels(), false, picture_, QStringLiteral("Eingangs-Schreiber"), drawing};
}

void InputLogger::takeOverSettings()
{
    InputLoggerMemory& memory = ctx().memory.logger;
    rememberTimeIndex();
    memory.started = run().start->isChecked();
    memory.continuous = run().continuousRun->isChecked();
}

void InputLogger::done(int result)
{
    takeOverSettings();
    InstrumentDialog::done(result);
}

int openInputLogger(InstrumentContext& ctx, QWidget* parent)
{
    InputLogger logger(ctx, parent);
    return runInstrument(ctx, logger, parent);
}

} // namespace tovk
