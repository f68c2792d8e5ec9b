/*
 * Records four digital inputs as stacked traces over a timed sweep, in a modal dialog. The
 * constructor restores the last settings from the context's memory and leaves the first start to
 * the event loop. While the base class's sampler runs, tick() reads the inputs, turns the clock's
 * elapsed time into a column and draws from lastX_ to newX_. Starting, beginning a new sweep and a
 * change of application activation reset both positions and the clock together, because a stale
 * position would draw a line across the fresh plot. Closing passes through done(), which saves the
 * settings before sampling stops.
 */
#include "tovk/instruments/input_logger.h"

#include "tovk/instruments/plot_area.h"
#include "tovk/instruments/plot_geometry.h"
#include "tovk/shell/device_link.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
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
// For lanes ending at 240 the base lines are at 60, 120, 180 and 240 and the lowest grid line at
// 241, which is the last row of a plot 242 pixels high.
const QSize kPlotSize(500, kLaneBottom + 2);
const QColor kGridColour(127, 127, 127);
} // namespace

InputLogger::InputLogger(InstrumentContext& context, QWidget* parent)
    : InstrumentDialog(context, parent, "DATATREE", QStringLiteral("Eingangs-Schreiber"), 340),
      recorderClock_(context.clock)
{
    // Everything below works on the widgets created here, so this has to come first.
    buildControls();
    // setChecked() emits no clicked signal, so restoring the buttons does not start or stop the
    // sampling.
    const InputLoggerMemory& memory = ctx().memory.logger;
    (memory.started ? startButton_ : stopButton_)->setChecked(true);
    (memory.continuous ? continuousRun_ : singleRun_)->setChecked(true);
    const int count = static_cast<int>(measuringTimeTexts().size());
    // A remembered index outside the list falls back to "10 Sekunden".
    times_->setCurrentIndex(memory.timeIndex >= 0 && memory.timeIndex < count ? memory.timeIndex
                                                                             : kDefaultMeasuringTimeIndex);
    clearPlot();
    // setCurrentIndex() does not emit activated, so the handler that sets measuringMs_ and the
    // time text has to be queued by hand.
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
    auto* lanes = new QWidget(this);
    // As tall as the plot and in the same grid row, so that lane coordinates mean the same height
    // in both widgets.
    lanes->setFixedSize(16, kPlotSize.height());
    for (int k = 0; k < 4; ++k) {
        auto* label = new QLabel(QString::number(k), lanes);
        label->setObjectName(QString::number(150 + k));
        label->setAlignment(Qt::AlignCenter);
        const int base = laneBase(k, kLaneBottom);
        // Centres the digit 8 pixels above the base line, halfway between the low level and the
        // high level 16 pixels up. Lane 0 with its base at 60 has its label centred near 52.
        label->setGeometry(0, base - 8 - label->fontMetrics().height() / 2, 16, label->fontMetrics().height());
    }

    timeText_ = new QLabel(QStringLiteral("0000"), this);
    timeText_->setObjectName(QStringLiteral("500"));
    timeText_->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* plotGrid = new QGridLayout;
    plotGrid->addWidget(lanes, 0, 0);
    plotGrid->addWidget(plot_, 0, 1);
    plotGrid->addWidget(timeText_, 1, 1);

    auto* timeGroup = new QGroupBox(QStringLiteral(" Meßdauer:"), this);
    auto* timeColumn = new QVBoxLayout(timeGroup);
    times_ = new QComboBox(timeGroup);
    times_->setObjectName(QStringLiteral("600"));
    for (const std::string& text : measuringTimeTexts())
        times_->addItem(QString::fromStdString(text));
    times_->setMaxVisibleItems(11);
    connect(times_, &QComboBox::activated, this, &InputLogger::measuringTimeSelected);
    timeColumn->addWidget(times_);

    auto* run = new QGroupBox(QStringLiteral(" Messung"), this);
    auto* runGrid = new QGridLayout(run);
    startButton_ = new QRadioButton(QStringLiteral("St&art"), run);
    startButton_->setObjectName(QStringLiteral("103"));
    stopButton_ = new QRadioButton(QStringLiteral("&Stop"), run);
    stopButton_->setObjectName(QStringLiteral("102"));
    singleRun_ = new QRadioButton(QStringLiteral("&Einfachlauf"), run);
    singleRun_->setObjectName(QStringLiteral("106"));
    continuousRun_ = new QRadioButton(QStringLiteral("&Dauerlauf"), run);
    continuousRun_->setObjectName(QStringLiteral("107"));
    // All four radio buttons share one parent and would exclude each other. Two groups keep
    // start/stop independent of single/continuous.
    auto* onOff = new QButtonGroup(this);
    onOff->addButton(startButton_);
    onOff->addButton(stopButton_);
    auto* mode = new QButtonGroup(this);
    mode->addButton(singleRun_);
    mode->addButton(continuousRun_);
    runGrid->addWidget(startButton_, 0, 0);
    runGrid->addWidget(stopButton_, 1, 0);
    runGrid->addWidget(singleRun_, 0, 1);
    runGrid->addWidget(continuousRun_, 1, 1);
    connect(startButton_, &QRadioButton::clicked, this, &InputLogger::start);
    connect(stopButton_, &QRadioButton::clicked, this, [this] { stopSampling(); });

    QPushButton* ok = makeOkButton();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(makeHelpButton());

    auto* side = new QVBoxLayout;
    side->addWidget(timeGroup);
    side->addWidget(run);
    side->addStretch();
    side->addLayout(buttons);

    auto* row = new QHBoxLayout(this);
    row->addLayout(plotGrid);
    row->addLayout(side);
    // The dialog keeps the size its layout asks for and cannot be resized by the user.
    row->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

int InputLogger::laneBottom() const
{
    return plot_->bottom() - 2;
}

void InputLogger::clearPlot()
{
    plot_->fill(Qt::black);
    plot_->drawLines(loggerGrid(plot_->right(), laneBottom()), kGridColour);
}

// Draws one step of the recording. While stop is checked nothing is drawn, but lastX_ still
// follows the clock, so a later start() finds it above zero and clears the old traces.
void InputLogger::tick()
{
    const int pattern = ctx().link.readDigitalInputs();
    // A failed reading leaves lastX_ alone, so the next good one draws its level across the gap.
    if (pattern < 0)
        return;
    newX_ = sweepX(recorderClock_.elapsed(), plot_->right(), measuringMs_);
    if (startButton_->isChecked()) {
        // The pattern lives in the context's memory and outlasts the dialog. It is replaced only
        // after loggerTrace() has compared it with the new one to find the edges.
        int& remembered = ctx().memory.logger.lastPattern;
        plot_->drawLines(loggerTrace(pattern, remembered, newX_, lastX_, laneBottom()), traceColour());
        remembered = pattern;
        if (newX_ >= plot_->right()) {
            if (continuousRun_->isChecked()) {
                newSweep();
                // Leaves before lastX_ is set to newX_. Otherwise the next tick would draw from
                // the right edge back across the cleared plot.
                return;
            }
            stopButton_->setChecked(true);
            stopButton_->setFocus();
        }
    }
    lastX_ = newX_;
}

// Begins a recording from the left edge, whether called by the button or by the constructor's
// timer. The button is checked here because the timer call comes without a click.
void InputLogger::start()
{
    startButton_->setChecked(true);
    if (lastX_ > 0) {
        lastX_ = 0;
        clearPlot();
    }
    ctx().memory.logger.timeIndex = times_->currentIndex();
    // Text without a number leaves the previous measuring time in force.
    if (auto seconds = leadingNumber(times_->currentText().toStdString()))
        measuringMs_ = static_cast<std::uint32_t>(*seconds) * 1000u;
    startSampling();
    recorderClock_.restart();
    lastX_ = newX_ = 0;
}

// Wraps a continuous run to the left edge. The sampler keeps running and lastPattern is kept, so a
// change across the wrap still shows as an edge.
void InputLogger::newSweep()
{
    lastX_ = newX_ = 0;
    clearPlot();
    recorderClock_.restart();
}

// The new time takes effect at the next tick, even in a running sweep, because tick() reads
// measuringMs_ afresh. Text without a number counts as 1 second.
void InputLogger::measuringTimeSelected()
{
    ctx().memory.logger.timeIndex = times_->currentIndex();
    const QString text = times_->currentText();
    measuringMs_ = static_cast<std::uint32_t>(leadingNumber(text.toStdString()).value_or(1)) * 1000u;
    timeText_->setText(text);
}

// Discards the current recording and checks stop, so later ticks draw nothing until the user
// starts again.
void InputLogger::applicationActivationChanged()
{
    lastX_ = newX_ = 0;
    clearPlot();
    stopButton_->setChecked(true);
    recorderClock_.restart();
}

// A single run that reached the right edge has checked stop by then, so it is remembered as
// stopped and does not resume at the next opening.
void InputLogger::takeOverSettings()
{
    InputLoggerMemory& memory = ctx().memory.logger;
    memory.timeIndex = times_->currentIndex();
    memory.started = startButton_->isChecked();
    memory.continuous = continuousRun_->isChecked();
}

// QDialog's accept() and reject() both end here, so Escape saves the settings just as OK does. The
// result is 1 in either case.
void InputLogger::done(int)
{
    takeOverSettings();
    stopSampling();
    QDialog::done(1);
}

int openInputLogger(InstrumentContext& ctx, QWidget* parent)
{
    InputLogger logger(ctx, parent);
    return runInstrument(ctx, logger, parent);
}

} // namespace tovk
