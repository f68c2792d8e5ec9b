#include "tovk/instruments/ui/input_logger.h"

#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/instruments/ui/recorder_controls.h"
#include "tovk/shell/device_link.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tovk {

namespace {
// The lanes' bottom line: the last lane's base line lies on it and the grid
// line under a base line one pixel lower, so the plot is two pixels taller
// than the lanes, or input 3 would be drawn outside it when low.
constexpr int kLaneBottom = 240;
const QSize kPlotSize(500, kLaneBottom + 2);
const QColor kGridColour(127, 127, 127);
} // namespace

InputLogger::InputLogger(InstrumentContext& context, QWidget* parent)
    : InstrumentDialog(context, parent, "DATATREE", QStringLiteral("Eingangs-Schreiber"), 340),
      recorderClock_(context.clock)
{
    buildControls();
    const InputLoggerMemory& memory = ctx().memory.logger;
    run_.restore(memory.started, memory.continuous);
    times_->setCurrentIndex(validMeasuringTimeIndex(memory.timeIndex));
    clearPlot();
    QTimer::singleShot(0, this, &InputLogger::measuringTimeSelected);
    if (memory.started)
        QTimer::singleShot(0, this, &InputLogger::start); // the recording resumes by itself
    lastX_ = newX_ = 0;
}

void InputLogger::buildControls()
{
    plot_ = new PlotArea(this, kPlotSize);
    plot_->setObjectName(QStringLiteral("101"));

    // Lane labels beside each lane's base line.
    picture_ = new QWidget(this);
    auto* lanes = new QWidget(picture_);
    lanes->setFixedSize(16, kPlotSize.height());
    for (int k = 0; k < 4; ++k) {
        auto* label = new QLabel(QString::number(k), lanes);
        label->setObjectName(QString::number(150 + k));
        label->setAlignment(Qt::AlignCenter);
        const int base = laneBase(k, kLaneBottom);
        label->setGeometry(0, base - 8 - label->fontMetrics().height() / 2, 16, label->fontMetrics().height());
    }

    timeText_ = new QLabel(QStringLiteral("0000"), this);
    timeText_->setObjectName(QStringLiteral("500"));
    timeText_->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* plotGrid = new QGridLayout(picture_);
    plotGrid->setContentsMargins(0, 0, 0, 0);
    plotGrid->addWidget(lanes, 0, 0);
    plotGrid->addWidget(plot_, 0, 1);
    plotGrid->addWidget(timeText_, 1, 1);

    const MeasuringTimeControls time = makeMeasuringTimeControls(this);
    times_ = time.times;
    connect(times_, &QComboBox::activated, this, &InputLogger::measuringTimeSelected);

    run_ = makeRunControls(this);
    connect(run_.start, &QRadioButton::clicked, this, &InputLogger::start);
    connect(run_.stop, &QRadioButton::clicked, this, [this] { stopSampling(); });

    QPushButton* ok = makeOkButton();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(makeHelpButton());

    auto* side = new QVBoxLayout;
    side->addWidget(time.group);
    side->addWidget(run_.group);
    side->addStretch();
    side->addWidget(makeExportButton([this] { return exportData(); }));
    side->addLayout(buttons);

    auto* row = new QHBoxLayout(this);
    row->addWidget(picture_, 0, Qt::AlignTop);
    row->addLayout(side);
    row->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

int InputLogger::laneBottom() const
{
    return plot_->bottom() - 2;
}

// A cleared plot starts a new recording: the data are those of the picture.
void InputLogger::clearPlot()
{
    recording_.clear();
    plot_->fill(Qt::black);
    plot_->drawLines(loggerGrid(plot_->right(), laneBottom()), kGridColour);
}

void InputLogger::tick()
{
    const int pattern = ctx().link.readDigitalInputs();
    if (pattern < 0)
        return;
    newX_ = sweepX(recorderClock_.elapsed(), plot_->right(), measuringMs_);
    if (run_.start->isChecked()) {
        int& remembered = ctx().memory.logger.lastPattern;
        plot_->drawLines(loggerTrace(pattern, remembered, newX_, lastX_, laneBottom()), traceColour());
        remembered = pattern;
        Sample sample;
        sample.ms = recorderClock_.elapsed();
        sample.setDigital(pattern);
        recording_.append(sample);
        if (newX_ >= plot_->right()) {
            if (run_.continuousRun->isChecked()) {
                newSweep();
                return;
            }
            run_.stop->setChecked(true);
            run_.stop->setFocus();
        }
    }
    lastX_ = newX_;
}

void InputLogger::start()
{
    run_.start->setChecked(true);
    if (lastX_ > 0) {
        lastX_ = 0;
        clearPlot();
    }
    ctx().memory.logger.timeIndex = times_->currentIndex();
    if (auto ms = measuringTimeMsOf(times_->currentText()))
        measuringMs_ = *ms;
    startSampling();
    recorderClock_.restart();
    lastX_ = newX_ = 0;
    recording_.clear();
}

void InputLogger::newSweep()
{
    lastX_ = newX_ = 0;
    clearPlot();
    recorderClock_.restart();
}

void InputLogger::measuringTimeSelected()
{
    ctx().memory.logger.timeIndex = times_->currentIndex();
    const QString text = times_->currentText();
    measuringMs_ = measuringTimeMsOf(text).value_or(1000u);
    timeText_->setText(text);
}

// Another program taking the focus ends the drawing until Start, but the
// traces and their data stay: a finished measurement must not be lost to a
// click elsewhere. Start clears them as after any stop.
void InputLogger::applicationActivationChanged()
{
    run_.stop->setChecked(true);
}

RecorderExport InputLogger::exportData() const
{
    return {recording_, CsvColumns::logicLevels(), false, picture_, QStringLiteral("Eingangs-Schreiber")};
}

void InputLogger::takeOverSettings()
{
    InputLoggerMemory& memory = ctx().memory.logger;
    memory.timeIndex = times_->currentIndex();
    memory.started = run_.start->isChecked();
    memory.continuous = run_.continuousRun->isChecked();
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
