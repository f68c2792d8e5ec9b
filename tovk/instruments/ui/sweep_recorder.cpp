#include "tovk/instruments/ui/sweep_recorder.h"

#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/plot_area.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

namespace tovk {

using resources::InstrumentControl;

SweepRecorder::SweepRecorder(InstrumentContext& ctx, QWidget* parent, resources::DialogTemplate dialogTemplate,
                             const QString& caption, int helpTopic, int& rememberedTimeIndex)
    : RecorderDialog(ctx, parent, dialogTemplate, caption, helpTopic), rememberedTimeIndex_(rememberedTimeIndex)
{}

void SweepRecorder::makePlot(QSize size)
{
    plot_ = new PlotArea(this, size);
    plot_->setObjectName(resources::controlName(InstrumentControl::kPlot));
}

QLabel* SweepRecorder::makeTimeText(const QString& text)
{
    timeText_ = new QLabel(text, this);
    timeText_->setObjectName(resources::controlName(InstrumentControl::kTimeText));
    timeText_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return timeText_;
}

QGroupBox* SweepRecorder::makeMeasuringTimeGroup()
{
    const MeasuringTimeControls time = makeMeasuringTimeControls(this);
    times_ = time.times;
    connect(times_, &QComboBox::activated, this, &SweepRecorder::measuringTimeSelected);
    return time.group;
}

const RunControls& SweepRecorder::makeRunGroup()
{
    run_ = makeRunControls(this);
    connect(run_.start, &QRadioButton::clicked, this, &SweepRecorder::start);
    return run_;
}

void SweepRecorder::restoreSweep(bool started, bool continuous)
{
    run_.restore(started, continuous);
    times_->setCurrentIndex(validMeasuringTimeIndex(rememberedTimeIndex_));
    clearPlot();
    QTimer::singleShot(0, this, &SweepRecorder::measuringTimeSelected);
    if (started) QTimer::singleShot(0, this, &SweepRecorder::start);
    lastX_ = 0;
}

void SweepRecorder::rememberTimeIndex()
{
    rememberedTimeIndex_ = times_->currentIndex();
}

void SweepRecorder::clearPlot()
{
    recording_.clear();
    plot_->fill(Qt::black);
    drawGrid();
    plotCleared();
}

void SweepRecorder::start()
{
    run_.start->setChecked(true);
    if (!recording_.empty()) sweepFinished();
    if (lastX_ > 0) clearPlot();
    takeMeasuringTime();
    startSampling();
    recorderClock_.restart();
    sweepOrigin_ = 0;
    lastX_ = 0;
    recording_.clear();
    sweepStarted();
}

int SweepRecorder::sweepXNow() const
{
    const std::uint32_t elapsed = recorderClock_.elapsed();
    return sweepX(elapsed > sweepOrigin_ ? elapsed - sweepOrigin_ : 0, plot_->right(), measuringMs_);
}

bool SweepRecorder::endSweep()
{
    if (run_.continuousRun->isChecked()) {
        newSweep();
        return true;
    }
    run_.stop->setChecked(true);
    run_.stop->setFocus();
    return false;
}

void SweepRecorder::deviceMayHaveChanged()
{
    stopSampling();
    run_.stop->click();
}

void SweepRecorder::newSweep()
{
    lastX_ = 0;
    sweepFinished();
    clearPlot();
    recorderClock_.restart();
    sweepOrigin_ = 0;
}

// The chosen measuring time, remembered and in force for the next sweep.
void SweepRecorder::takeMeasuringTime()
{
    rememberTimeIndex();
    if (auto ms = measuringTimeMsOf(times_->currentText())) measuringMs_ = *ms;
    measuringTimeChanged();
}

void SweepRecorder::measuringTimeSelected()
{
    takeMeasuringTime();
    timeText_->setText(times_->currentText());
}

} // namespace tovk
