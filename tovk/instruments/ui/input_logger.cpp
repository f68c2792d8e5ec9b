/*
 * Records the four digital inputs over a sweep and shows them twice: as strokes added to the
 * plot's pixels while sampling, and redrawn from the recorded data for a zoomed view or kept runs.
 * tick() reads the inputs, draws the new piece, appends the sample to recording_ and tells the
 * analysis about it. A finished sweep may move recording_ into the list of runs, while export and
 * loaded measurements work on the same recording and list. The last column and the last pattern
 * link one tick to the next. The plot must exist before the analysis, and the analysis before a
 * sweep is restored.
 */
#include "tovk/instruments/ui/input_logger.h"

#include "tovk/device/device_link.h"
#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/analysis_texts.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/instruments/ui/recorder_analysis.h"
#include "tovk/measurement/chart_envelope.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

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

// The order matters: buildControls() makes the plot the analysis is given, measuringTimeChanged()
// needs the analysis to set its span, and restoreSweep() comes last because sweepStarted() uses
// analysis_ without testing it.
InputLogger::InputLogger(InstrumentContext& context, QWidget* parent)
    : SweepRecorder(context, parent, resources::DialogTemplate::InputLogger, QStringLiteral("Eingangs-Schreiber"), 340,
                    context.memory.logger.timeIndex)
{
    buildControls();
    analysis_ = new RecorderAnalysis(plot(), recording_, {.runs = true, .digital = true}, this);
    analysis_->inspector().setPainter([this](QPainter& painter) { paintView(painter); });
    addBelow(analysis_);
    addProgramMarks(analysis_->inspector());
    addBeside(analysis_->tableView());
    measuringTimeChanged();
    const InputLoggerMemory& memory = ctx().memory.logger;
    restoreSweep(memory.started, memory.continuous);
}

void InputLogger::sweepStarted()
{
    analysis_->recordingReset();
}

// Unlike sweepStarted() this tests analysis_, which is null until buildControls() has returned, so
// clearing the plot during construction does no harm.
void InputLogger::plotCleared()
{
    if (analysis_) analysis_->recordingReset();
}

// Sets the full view to the measuring time in milliseconds, with 0 to 1 as a plain vertical span.
// A call before the analysis exists is passed over, which is why the constructor calls this again
// afterwards. With kept runs the view has to come from the data, since tick() puts only the
// current sweep into the plot's pixels.
void InputLogger::measuringTimeChanged()
{
    if (!analysis_) return;
    analysis_->inspector().setFull({0, double(measuringTimeMs())}, {0, 1});
    analysis_->setDrawnFromData(!analysis_->runs().empty());
}

// Each lane's level per pixel column; a column in which an input changed
// shows the edge.
void InputLogger::paintView(QPainter& painter) const
{
    const int right = plot()->right(), bottom = laneBottom();
    painter.fillRect(QRect(0, 0, right, plot()->bottom()), Qt::black);
    painter.setPen(QPen(kGridColour, 0));
    // Only the level lines of the normal grid are used. The upright ones are drawn below at the
    // axis ticks, because they must move with the zoom.
    for (const PlotLine& l : loggerGrid(right, bottom))
        if (l.y1 == l.y2) painter.drawLine(l.x1, l.y1, l.x2, l.y2);
    const ChartInspector& inspector = analysis_->inspector();
    const AxisSpan& view = inspector.view().x();
    // The view counts in milliseconds, the labels in seconds; each tick is multiplied by 1000
    // again before pixelX().
    const AxisSpan seconds{view.low / 1000, view.high / 1000};
    // As many decimals as the tick step needs: for a step of 0.5, -log10 is about 0.3 and rounds
    // up to 1, for 0.02 it is about 1.7 and gives 2. Steps of 1 and more would give zero or less
    // and are held at 0.
    const int decimals = std::clamp(int(std::ceil(-std::log10(axisStep(seconds.width(), 10)))), 0, 3);
    for (double t : axisTicks(seconds, 10)) {
        const int px = int(inspector.pixelX(t * 1000));
        painter.setPen(QPen(kGridColour, 0));
        painter.drawLine(px, 0, px, plot()->bottom());
        painter.setPen(QColor(200, 200, 200));
        painter.drawText(px + 2, 12, decimalText(t, decimals) + QStringLiteral(" s"));
    }
    for (const Run& run : analysis_->runs().runs())
        if (run.shown) paintLanes(painter, *run.recording, true);
    // The current recording comes after the kept runs, so its trace lies on top of theirs.
    paintLanes(painter, recording_, false);
    inspector.paintMarkers(painter, plot()->bottom());
    inspector.paintCursors(painter);
}

// One stroke per pixel column and lane; a kept run dimmed and dashed.
void InputLogger::paintLanes(QPainter& painter, const Recording& recording, bool dimmed) const
{
    // Turns the recording into one summary per pixel column, then joins the columns lane by lane.
    // Everything is collected in one list and drawn with one pen at the end.
    const int right = plot()->right(), bottom = laneBottom();
    const auto columns = logicEnvelope(recording, analysis_->inspector().view().x(), right);
    std::vector<QLine> lines;
    for (int k = 0; k < 4; ++k) {
        // y grows downwards, so the high level is the smaller number.
        const int base = laneBase(k, bottom), high = base - kLoggerHigh;
        // A level holds until it changes; after a column with an edge in
        // it, the next column tells the level it changed to.
        std::optional<int> lastLevel;
        int lastX = 0;
        bool afterEdge = false;
        for (int c = 0; c < right; ++c) {
            const LogicColumn& column = columns[c];
            // A column without samples adds nothing and leaves lastX alone; the next filled column
            // draws the held level across the gap.
            if (!column.any) continue;
            const bool anyHigh = (column.high >> k) & 1, allHigh = (column.allHigh >> k) & 1;
            // An input that was high in some samples of the column but not in all of them changed
            // within it.
            const bool edge = anyHigh != allHigh;
            const int level = allHigh ? high : base;
            if (lastLevel) {
                // Example with columns low, edge, high at 0, 1, 2: column 1 holds low from 0 to 1
                // and draws the upright stroke; column 2 follows an edge, so the stretch from 1 to
                // 2 is drawn high, with no second upright. If the input goes from low at 4 to high
                // at 5 without an edge column, low is held to 5 and the upright is drawn there
                // because the levels differ.
                const int held = afterEdge && !edge ? level : *lastLevel;
                lines.emplace_back(lastX, held, c, held);
                if (edge || held != level) lines.emplace_back(c, base, c, high);
            } else if (edge) {
                lines.emplace_back(c, base, c, high);
            }
            // A single point keeps a column visible that has no neighbour to be joined to.
            lines.emplace_back(c, level, c, level);
            // In an edge column level is just the base line and not a level that was held, so the
            // earlier one is kept unless there is none yet.
            if (!edge || !lastLevel) lastLevel = level;
            afterEdge = edge;
            lastX = c;
        }
    }
    // Width 0 makes a cosmetic pen, one pixel wide at any scale of the painter.
    painter.setPen(QPen(dimmed ? traceColour().darker(220) : traceColour(), 0, dimmed ? Qt::DashLine : Qt::SolidLine));
    painter.drawLines(lines.data(), int(lines.size()));
}

// A finished sweep stays as a run when runs are kept.
void InputLogger::sweepFinished()
{
    // Without kept runs the recording stays in place, so the finished sweep can still be exported.
    if (!analysis_->keepsRuns()) return;
    analysis_->keepRun(std::move(recording_));
    // A moved-from recording has no state to rely on; clearing it makes it definitely empty for
    // the next sweep.
    recording_.clear();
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
        // Centres the text 8 pixels above the lane's base line: with a font height of 16 the label
        // begins at base - 16 and ends at base.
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

// Takes off the two pixels that kPlotSize adds, so the traces meet the labels that were placed
// with kLaneBottom.
int InputLogger::laneBottom() const
{
    return plot()->bottom() - 2;
}

void InputLogger::drawGrid()
{
    plot()->drawLines(loggerGrid(plot()->right(), laneBottom()), kGridColour);
}

// One sample per call. When the link is busy or gives no value the call ends with lastX_
// unchanged, so the next good sample draws its stroke from the last column reached and leaves no
// gap.
void InputLogger::tick()
{
    if (!linkFreeFor(1)) return; // a run beside it needs the link first
    const int pattern = ctx().link.readDigitalInputs();
    // The link is asked again after the read, because the read itself may find the device gone.
    if (pattern < 0 || !ctx().link.valuesCome()) return;
    const int x = sweepXNow();
    if (run().start->isChecked()) {
        // A reference into the context's memory: the assignment below is what the next tick, and a
        // logger opened later, takes as the previous pattern. loggerTrace() needs the old value,
        // so the drawing comes first.
        int& remembered = ctx().memory.logger.lastPattern;
        plot()->drawLines(loggerTrace(pattern, remembered, x, lastX_, laneBottom()), traceColour());
        remembered = pattern;
        Sample sample = timedSample();
        sample.setDigital(pattern);
        recording_.append(sample);
        analysis_->samplesAdded(double(sample.ms));
        showProgramMarks();
        // When endSweep() returns true, lastX_ must not be overwritten with this sweep's right
        // edge, hence the early return.
        if (x >= plot()->right() && endSweep()) return;
    }
    // Also kept up while Start is not checked, so a later trace does not begin at an old column.
    lastX_ = x;
}

// Another program taking the focus ends the drawing until Start, but the
// traces and their data stay: a finished measurement must not be lost to a
// click elsewhere. Start clears them as after any stop.
void InputLogger::applicationActivationChanged()
{
    // setChecked() does not emit clicked(), so the stopSampling() connected in buildControls() is
    // not called from here; tick() stops drawing because Start is no longer checked.
    run().stop->setChecked(true);
}

RecorderExport InputLogger::exportData() const
{
    ExportPicture drawing{
        plot(), windowTitle(), laneAxis(laneBottom()), sweepTimeAxis(plot()->right(), measuringTimeMs()), {}};
    const ChartInspector& inspector = analysis_->inspector();
    // The prepared axis fits only an unzoomed view from 0 to the measuring time. Otherwise its
    // ticks are replaced: for a view of 2000 to 4000 ms they lie between 2 and 4 s, at the pixels
    // the inspector gives.
    if (!inspector.view().isFull() || inspector.view().fullX() != AxisSpan{0, double(measuringTimeMs())}) {
        const AxisSpan& x = inspector.view().x();
        drawing.horizontal.ticks.clear();
        for (double t : axisTicks({x.low / 1000, x.high / 1000}, 10))
            drawing.horizontal.ticks.push_back({int(std::lround(inspector.pixelX(t * 1000))), pictureNumber(t, 3)});
    }
    // The marks shown belong to the sweep under way: with kept runs the
    // export has no column for them.
    CsvColumns columns = CsvColumns::logicLevels();
    ProgramMarkCell markCells = analysis_->runs().empty() ? programMarkCells() : ProgramMarkCell{};
    columns.programMarks = bool(markCells);
    RecorderExport what{recording_, columns, false, picture_, QStringLiteral("Eingangs-Schreiber"), drawing};
    what.programMarks = std::move(markCells);
    const RunList& runs = analysis_->runs();
    if (!runs.empty()) {
        for (const Run& run : runs.runs())
            if (run.shown)
                what.drawing.legend.push_back(
                    {traceColour().darker(220), QString::fromStdString(run.name) + QStringLiteral(" (gestrichelt)")});
        if (!recording_.empty())
            what.drawing.legend.push_back({traceColour(), QString::fromStdString(analysis_->currentRunName())});
        // Set only when there are runs. Like keptRun below it holds this logger by pointer and
        // reads the runs when called, so the export must not be used after the logger is gone.
        what.measurement = [this] {
            bool plain = false;
            return analysis_->measurement("Eingangs-Schreiber", CsvColumns::logicLevels(), plain);
        };
    }
    what.keptRun = [this](std::uint64_t generation) { return analysis_->runs().withGeneration(generation); };
    return what;
}

// The last recording becomes the current one and the others go to the analysis, so it has to be
// taken off the list before m is passed on. An empty measurement only stops the sweep.
void InputLogger::showMeasurement(Measurement m)
{
    run().stop->setChecked(true);
    if (m.recordings.empty()) return;
    recording_.replace(std::move(m.recordings.back()));
    m.recordings.pop_back();
    analysis_->showMeasurement(m);
    lastX_ = plot()->right();
    AxisSpan span{0, double(measuringTimeMs())};
    // The span only ever widens: with a measuring time of 5000 ms, data up to 8000 ms gives 0 to
    // 8000, while shorter data leaves 0 to 5000.
    if (const auto s = timeSpan(recording_)) span = {std::min(span.low, s->low), std::max(span.high, s->high)};
    analysis_->inspector().setFull(span, {0, 1});
    analysis_->inspector().showAll();
    // The loaded samples were never drawn into the plot's pixels, so the view must be painted from
    // the data.
    analysis_->setDrawnFromData(true);
    analysis_->recordingReset();
}

void InputLogger::takeOverSettings()
{
    InputLoggerMemory& memory = ctx().memory.logger;
    rememberTimeIndex();
    memory.started = run().start->isChecked();
    memory.continuous = run().continuousRun->isChecked();
}

// QDialog ends both accept() and reject() here, so the settings are remembered whichever way the
// dialog is closed.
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
