/*
 * Runs a sweep by the recorder clock: start() clears a used plot, takes the measuring time and
 * restarts the clock, sweepXNow() turns the elapsed time into a plot column, and endSweep() either
 * begins the next sweep or ticks Stop. Derived recorders draw and react through the virtual hooks.
 * The plot, the time text, the measuring times and the run buttons must be made before
 * restoreSweep(), which relies on them. The program's marks are optional and share the recording's
 * time axis.
 */
#include "tovk/instruments/ui/sweep_recorder.h"

#include "tovk/dialogs/focus_rules.h"
#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/chart_inspector.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/interpreter/run_timeline.h"
#include "tovk/interpreter/ui/recorder_marks.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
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
    // setCurrentIndex() emits no activated signal, so the slot is called here. Both calls wait for
    // the event loop and thus run after the caller has returned, the measuring time before the
    // start.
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
    // The hook must see the samples before they are dropped. The clear() further down is needed
    // where lastX_ is still 0: samples may exist, but clearPlot() is skipped.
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
    // Before the origin the unsigned difference would wrap: 40 ms against an origin of 50 would
    // give 4294967286 instead of 0.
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
    // click() rather than setChecked(), so that slots on Stop's clicked signal run too.
    run_.stop->click();
}

// Sampling runs on and sweepStarted() is not called; a derived recorder learns of the new sweep
// from sweepFinished() and then plotCleared().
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
    // A text that gives no time leaves the last measuring time in force, at first 10000 ms.
    if (auto ms = measuringTimeMsOf(times_->currentText())) measuringMs_ = *ms;
    measuringTimeChanged();
}

void SweepRecorder::measuringTimeSelected()
{
    takeMeasuringTime();
    timeText_->setText(times_->currentText());
}

void SweepRecorder::addProgramMarks(ChartInspector& inspector)
{
    if (!ctx().runTimeline) return;
    marksShownIn_ = &inspector;
    marks_ = new RecorderMarks(*ctx().runTimeline, this);
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Programm-&Marken:"), row);
    QComboBox* chooser = marks_->makeChooser(row);
    keepEnterInControl(chooser);
    label->setBuddy(chooser);
    layout->addWidget(label);
    layout->addWidget(chooser);
    layout->addStretch();
    connect(marks_, &RecorderMarks::choiceChanged, this, &SweepRecorder::showProgramMarks);
    addBelow(row);
}

// The run's events on the recording's time axis: the shared clock less the
// recorder clock's start is the sample time, less the recording's origin
// the axis time.
void SweepRecorder::showProgramMarks()
{
    if (!marks_) return;
    const auto choice = marks_->choice();
    // The markers are rebuilt only when one of these three values differs from the last call; -1
    // stands for no choice.
    const auto madeFrom =
        std::make_tuple(ctx().runTimeline->revision(), choice ? int(*choice) : -1, recorderClock_.startedAt());
    if (marksMadeFrom_ == madeFrom) return;
    marksMadeFrom_ = madeFrom;
    std::vector<ChartMarker> markers;
    // Signed 64-bit values keep a mark before the origin negative: 300 ms against an origin of 500
    // gives -200.
    for (const TimelineMarker& mark : marks_->marks(recorderClock_.startedAt()))
        markers.push_back({double(std::int64_t(mark.ms) - std::int64_t(recording_.origin())), mark.text});
    marksShownIn_->setMarkers(std::move(markers));
}

ProgramMarkCell SweepRecorder::programMarkCells() const
{
    if (!marks_ || !marks_->choice()) return {};
    // The function carries its own copy of the marks as of this call, so later events do not reach
    // an export under way.
    return [marks = marks_->marks(recorderClock_.startedAt())](std::int64_t previousMs, std::uint32_t ms) {
        return markerCell(marks, previousMs, ms);
    };
}

} // namespace tovk
