/*
 * Samples the four analog inputs over time, draws them live as a sweep and keeps the samples for
 * analysis and export. While a sweep runs, tick reads the inputs, draws one line per checked
 * channel from lastX_ and lastValues_, and appends a sample to recording_. An armed start
 * condition holds this back: waitForCondition takes the readings until it is met and then sets up
 * the sweep's beginning. Zoomed views, kept runs and loaded measurements are painted from the
 * stored samples by paintView instead. The constructor has to build the controls first, then
 * analysis_, and only then restore a sweep, because the sweep code uses both.
 */
#include "tovk/instruments/ui/time_recorder.h"

#include "tovk/device/device_link.h"
#include "tovk/device/message_box.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/focus_rules.h"
#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/analysis_texts.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/instruments/ui/recorder_analysis.h"
#include "tovk/instruments/ui/sensor_dialog.h"
#include "tovk/interpreter/run_timeline.h"
#include "tovk/interpreter/ui/recorder_marks.h"
#include "tovk/measurement/chart_envelope.h"
#include "tovk/measurement/input_volts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tovk {

using resources::InstrumentControl;

namespace {
const QSize kPlotSize(500, 300);
const QColor kGridColour(128, 128, 128);
} // namespace

// The voltage labels left of the plot, each centred on the height of the
// line it names: the linear scale's lines for 0 … 2.5 V, or those of the
// logarithmic scale.
class AxisLabels : public QWidget {
public:
    AxisLabels(QWidget* parent, int plotHeight) : QWidget(parent), plotHeight_(plotHeight)
    {
        const QFontMetrics metrics(font());
        // The extra text height leaves half a line above and below the plot, so the labels centred
        // on its top and bottom edges are not cut off.
        setFixedSize(metrics.horizontalAdvance(QStringLiteral("0,05 V")) + 8, plotHeight + metrics.height());
    }

    // The plot's top edge in this widget's coordinates. buildControls puts the same distance above
    // the plot, which keeps labels and grid lines level.
    int plotTop() const { return QFontMetrics(font()).height() / 2; }

    void setLogarithmic(bool logarithmic)
    {
        logarithmic_ = logarithmic;
        update();
    }

    // The labels in a sensor's unit instead of volts (linear scale only).
    void setUnit(const SensorUnit& unit)
    {
        // Set before labels() is called below, since that builds its texts from unit_ and the
        // width is measured on them.
        unit_ = unit;
        if (!unit.isVolts()) {
            const QFontMetrics metrics(font());
            int widest = metrics.horizontalAdvance(QStringLiteral("0,05 V"));
            for (const AxisLabel& label : labels())
                widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(label.text)));
            // The width starts from that of "0,05 V", so a unit with short texts does not make the
            // column narrower than it is with volts.
            setFixedWidth(widest + 8);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        for (const AxisLabel& label : labels()) {
            const int y = plotTop() + label.y - metrics.height() / 2;
            painter.drawText(QRect(0, y, width() - 6, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                             QString::fromStdString(label.text));
        }
    }

private:
    // The logarithmic scale takes precedence: its labels come back before unit_ is looked at.
    std::vector<AxisLabel> labels() const
    {
        if (logarithmic_) return logarithmicAxisLabels(plotHeight_);
        const char* const texts[] = {"2,5 V", "2,0 V", "1,5 V", "1,0 V", "0,5 V", "0,0 V"};
        std::vector<AxisLabel> linear;
        for (int i = 0; i < 6; ++i) {
            std::string text = texts[i];
            if (!unit_.isVolts())
                text = (significantText(unit_.valueOf(2.5 - i * 0.5), 3) + QStringLiteral(" ") +
                        QString::fromStdString(unit_.unit))
                           .toStdString();
            // The lines lie 51 raw steps or 0.5 V apart, counted from the top: i = 2 gives raw 255
            // - 102 = 153 and 2.5 - 1.0 = 1.5 V.
            linear.push_back({linearY(255 - i * 51, plotHeight_), text});
        }
        return linear;
    }

    int plotHeight_;
    bool logarithmic_ = false;
    SensorUnit unit_;
};

// The channel indexes the table unchecked, so it must be 0 to 3. Live lines, repainted curves and
// the export's legend all take their colours here and so agree.
QColor TimeRecorder::channelColour(int channel)
{
    static const QColor colours[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 255, 255), QColor(255, 255, 0)};
    return colours[channel];
}

// setChecked does not emit clicked, so restoring the remembered choices runs none of the handlers
// that buildControls connects. That matters because analysis_ does not exist until buildAnalysis.
// The sweep is restored last, since sweepStarted and tick use analysis_ without a check.
TimeRecorder::TimeRecorder(InstrumentContext& context, QWidget* parent)
    : SweepRecorder(context, parent, resources::DialogTemplate::TimeRecorder, QStringLiteral("Zeit-Schreiber"), 320,
                    context.memory.timeRecorder.timeIndex)
{
    buildControls();
    const TimeRecorderMemory& memory = ctx().memory.timeRecorder;
    (memory.logarithmic ? logarithmic_ : linear_)->setChecked(true);
    // Set by hand, because checking the radio button above does not run its clicked handler.
    axis_->setLogarithmic(memory.logarithmic);
    for (int i = 0; i < 4; ++i) channels_[i]->setChecked(memory.channelDrawn[i]);
    buildAnalysis();
    restoreSweep(memory.started, memory.continuous);
}

void TimeRecorder::buildControls()
{
    makePlot(kPlotSize);
    QLabel* timeText = makeTimeText(QStringLiteral("5 Sekunden"));

    picture_ = new QWidget(this);
    axis_ = new AxisLabels(picture_, kPlotSize.height());
    auto* underPlot = new QHBoxLayout;
    underPlot->addWidget(new QLabel(QStringLiteral("0"), this), 0, Qt::AlignTop);
    underPlot->addStretch();
    underPlot->addWidget(timeText, 0, Qt::AlignTop);
    auto* plotColumn = new QVBoxLayout;
    plotColumn->setSpacing(0);
    // Lowers the plot by half a text line to meet the labels, see AxisLabels::plotTop.
    plotColumn->addSpacing(axis_->plotTop());
    plotColumn->addWidget(plot());
    plotColumn->addLayout(underPlot);
    plotColumn->addStretch();
    // The plot with its labels, as a picture for the export.
    auto* plotGrid = new QHBoxLayout(picture_);
    plotGrid->setContentsMargins(0, 0, 0, 0);
    plotGrid->setSpacing(0);
    plotGrid->addWidget(axis_, 0, Qt::AlignTop);
    plotGrid->addLayout(plotColumn);

    auto* view = new QGroupBox(QStringLiteral(" Darstellung:"), this);
    auto* viewColumn = new QVBoxLayout(view);
    const char* const channelTexts[4] = {"A-Eingang (&1)", "B-Eingang (&2)", "C-Eingang (&3)", "D-Eingang (&4)"};
    for (int i = 0; i < 4; ++i) {
        channels_[i] = new QCheckBox(QString::fromLatin1(channelTexts[i]), view);
        channels_[i]->setObjectName(resources::controlName(InstrumentControl::kFirstChannel, i));
        // Connected to clicked rather than toggled: the setChecked calls of the constructor and of
        // showMeasurement must not overwrite the remembered choice of channels.
        connect(channels_[i], &QCheckBox::clicked, this, [this, i](bool on) {
            ctx().memory.timeRecorder.channelDrawn[i] = on;
            inputsChanged();
        });
        viewColumn->addWidget(channels_[i]);
    }
    linear_ = new QRadioButton(QStringLiteral("Y-&Linear"), view);
    linear_->setObjectName(resources::controlName(InstrumentControl::kLinear));
    logarithmic_ = new QRadioButton(QStringLiteral("Y-L&og"), view);
    logarithmic_->setObjectName(resources::controlName(InstrumentControl::kLogarithmic));
    auto* scales = new QButtonGroup(this);
    scales->addButton(linear_);
    scales->addButton(logarithmic_);
    for (QRadioButton* scale : {linear_, logarithmic_}) {
        // Both buttons share this handler. Lines already in the plot were placed with the previous
        // scale and cannot be converted there, so the plot is cleared. Qt also emits clicked for
        // the button that is already checked, so such a click clears the plot too.
        connect(scale, &QRadioButton::clicked, this, [this] {
            ctx().memory.timeRecorder.logarithmic = logarithmic_->isChecked();
            axis_->setLogarithmic(logarithmic_->isChecked());
            clearPlot();
            if (analysis_) analysis_->recordingReset();
        });
    }
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(linear_);
    scaleRow->addWidget(logarithmic_);
    viewColumn->addLayout(scaleRow);

    QGroupBox* time = makeMeasuringTimeGroup();
    const RunControls& measuring = makeRunGroup();
    connect(measuring.stop, &QRadioButton::clicked, this, &TimeRecorder::stop);
    for (QRadioButton* button : {measuring.singleRun, measuring.continuousRun}) {
        connect(button, &QRadioButton::clicked, this,
                [this] { ctx().memory.timeRecorder.continuous = run().continuousRun->isChecked(); });
    }

    QPushButton* ok = makeOkButton();
    // The state goes into the context's memory before the dialog closes. The constructor of the
    // next recorder reads it from there, so a sweep under way at OK can be restored.
    connect(ok, &QPushButton::clicked, this, [this] {
        TimeRecorderMemory& memory = ctx().memory.timeRecorder;
        memory.started = run().start->isChecked();
        memory.continuous = run().continuousRun->isChecked();
        rememberTimeIndex();
        accept();
    });
    arrange(picture_, Qt::AlignTop, {view, time, measuring.group}, ok);
    ok->setFocus();
}

// Pixel row of a raw reading for the lines drawn live; rawY is its counterpart for views painted
// from data. Only the logarithmic scale needs to know whether readings have ten bits.
int TimeRecorder::valueY(int value) const
{
    if (logarithmic_->isChecked()) return logarithmicY(value, plot()->bottom(), ctx().settings.tenBitMeasurement);
    return linearY(value, plot()->bottom());
}

void TimeRecorder::drawGrid()
{
    plot()->drawLines(recorderGrid(plot()->right(), plot()->bottom(), logarithmic_->isChecked()), kGridColour);
}

// An early return before the drawing leaves lastValues_ and lastX_ as they were. The next complete
// set of readings is then joined to the last one drawn, so a dropped tick shows as a longer line
// and not as a gap.
void TimeRecorder::tick()
{
    if (run().stop->isChecked()) return;
    if (!linkFreeFor(4)) return; // a run beside it needs the link first
    std::array<int, 4> values{};
    for (int i = 0; i < 4; ++i) values[i] = ctx().link.readAnalogInput(i + 1);
    if (!ctx().link.valuesCome()) return; // 0 V from a port that went away is no measurement
    // One negative value drops all four readings, so a sample is not stored with only some of its
    // channels measured.
    for (int v : values)
        if (v < 0) return;
    // waitForCondition returns false even when the condition has just been met, so a tick that
    // starts out waiting ends here.
    if (waiting_ && !waitForCondition(values)) return;
    const int x = sweepXNow();
    for (int i = 0; i < 4; ++i) {
        if (channels_[i]->isChecked())
            plot()->drawLine({lastX_, valueY(lastValues_[i]), x, valueY(values[i])}, channelColour(i));
    }
    record(values);
    // record has to run first: samples().back() needs a sample, and its time on the recording's
    // axis is what the analysis is told.
    analysis_->samplesAdded(double(recording_.timeOf(recording_.samples().back())));
    showProgramMarks();
    // Updated only after drawing, which needs the previous values and position as the start of
    // each line.
    lastValues_ = values;
    lastX_ = x;
    // endSweep is asked only once the right edge is reached. If it returns true, sampling is left
    // running; otherwise the sweep is marked as not started and sampling stops.
    if (lastX_ < plot()->right() || endSweep()) return;
    ctx().memory.timeRecorder.started = false;
    stopSampling();
}

// The sweep begins from the values at Start, so its first line joins them.
void TimeRecorder::sweepStarted()
{
    ctx().memory.timeRecorder.started = true;
    analysis_->recordingReset();
    for (int i = 0; i < 4; ++i) lastValues_[i] = ctx().link.readAnalogInput(i + 1);
    // Drops a condition still waiting from an earlier sweep that was stopped before it was met.
    waiting_.reset();
    if (const auto condition = startCondition()) {
        // Nothing is drawn until the condition is met; the samples of the
        // stretch before it are kept.
        waiting_.emplace(*condition);
        // The values read at Start are fed as the first sample of the wait. The result can be
        // ignored, since drawing begins with a later tick in either case.
        analysis_->showStatus(QStringLiteral("Warten auf die Startbedingung ..."));
        (void)waitForCondition(lastValues_);
        return;
    }
    record(lastValues_);
    analysis_->samplesAdded(0);
}

// Feeds one sample to the armed condition. Once it is met, the samples collected by waiting_
// become the recording, and the sweep's origin, last values and position are set to match. Needs
// waiting_ to hold a value.
bool TimeRecorder::waitForCondition(const std::array<int, 4>& values)
{
    Sample sample = timedSample();
    for (int i = 0; i < 4; ++i) sample.setAnalog(i, values[i]);
    if (!waiting_->feed(sample)) return false;
    // The order counts: the samples must be taken before waiting_ is reset, and the sweep origin
    // below is read from the recording just put in place.
    recording_.replace(waiting_->takeRecording(recording_.bound()));
    waiting_.reset();
    setSweepOrigin(recording_.origin());
    lastValues_ = values;
    lastX_ = 0;
    const double before = double(recording_.timeOf(recording_.samples().front()));
    // Samples from before the origin have negative times. With 0.5 s of them, before is about -500
    // and the full view begins there; with none, the minimum keeps it at 0.
    analysis_->inspector().setFull({std::min(0.0, before), double(measuringTimeMs())}, {0, 255});
    analysis_->recordingReset();
    return false; // the trigger sample begins the curve; the next tick draws
}

// Gives no condition when the box is unchecked or the row has not been built yet, and the sweep
// then records from Start at once.
std::optional<StartCondition> TimeRecorder::startCondition() const
{
    if (!conditionOn_ || !conditionOn_->isChecked()) return std::nullopt;
    StartCondition condition;
    condition.input = conditionInput_->currentIndex();
    condition.edge = conditionEdge_->currentIndex() == 0 ? StartCondition::Edge::Rising : StartCondition::Edge::Falling;
    // Volts divided by the volts of one raw step give the raw level. With 2.5 V spread over 255
    // steps, 1.00 V becomes 102.
    condition.levelRaw = int(std::lround(conditionLevel_->value() / inputVolts(1, analysis_->tenBit())));
    condition.beforeMs = std::uint32_t(std::lround(conditionBefore_->value() * 1000));
    return condition;
}

// "Start wenn A steigt über 1,00 V, Vorlauf 0,5 s": Start arms it.
QWidget* TimeRecorder::buildStartCondition()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    conditionOn_ = new QCheckBox(QStringLiteral("Start &wenn"), row);
    conditionOn_->setObjectName(QStringLiteral("conditionOn"));
    conditionInput_ = new QComboBox(row);
    conditionInput_->setObjectName(QStringLiteral("conditionInput"));
    conditionInput_->setAccessibleName(QStringLiteral("Eingang der Startbedingung"));
    // The position in this list is the input number that startCondition hands on, 0 for A to 3 for
    // D.
    conditionInput_->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    conditionEdge_ = new QComboBox(row);
    conditionEdge_->setObjectName(QStringLiteral("conditionEdge"));
    conditionEdge_->setAccessibleName(QStringLiteral("Richtung"));
    // The order matters: startCondition reads index 0 as rising and anything else as falling.
    conditionEdge_->addItems({QStringLiteral("steigt über"), QStringLiteral("fällt unter")});
    conditionLevel_ = new QDoubleSpinBox(row);
    conditionLevel_->setObjectName(QStringLiteral("conditionLevel"));
    conditionLevel_->setAccessibleName(QStringLiteral("Schwelle"));
    conditionLevel_->setLocale(QLocale(QLocale::German, QLocale::Germany));
    conditionLevel_->setRange(0, kFullScaleVolts);
    conditionLevel_->setSingleStep(0.05);
    conditionLevel_->setValue(1.0);
    conditionLevel_->setSuffix(QStringLiteral(" V"));
    auto* beforeLabel = new QLabel(QStringLiteral("&Vorlauf:"), row);
    conditionBefore_ = new QDoubleSpinBox(row);
    conditionBefore_->setObjectName(QStringLiteral("conditionBefore"));
    conditionBefore_->setAccessibleName(QStringLiteral("Vorlauf vor dem Start"));
    conditionBefore_->setLocale(QLocale(QLocale::German, QLocale::Germany));
    conditionBefore_->setRange(0, 10);
    conditionBefore_->setSingleStep(0.1);
    for (QWidget* control :
         std::initializer_list<QWidget*>{conditionInput_, conditionEdge_, conditionLevel_, conditionBefore_})
        keepEnterInControl(control);
    conditionBefore_->setDecimals(1);
    conditionBefore_->setSuffix(QStringLiteral(" s"));
    // The label's mnemonic, Alt+V, moves the focus to the spin box through this link.
    beforeLabel->setBuddy(conditionBefore_);
    layout->addWidget(conditionOn_);
    layout->addWidget(conditionInput_);
    layout->addWidget(conditionEdge_);
    layout->addWidget(conditionLevel_);
    layout->addSpacing(12);
    layout->addWidget(beforeLabel);
    layout->addWidget(conditionBefore_);
    layout->addStretch();
    return row;
}

// The four readings go into one sample and so share one time, although they are read one after
// another.
void TimeRecorder::record(const std::array<int, 4>& values)
{
    Sample sample = timedSample();
    for (int i = 0; i < 4; ++i) sample.setAnalog(i, values[i]);
    recording_.append(sample);
}

void TimeRecorder::buildAnalysis()
{
    units_ = readSensorUnits(ctx().settings.settingsFile);
    analysis_ = new RecorderAnalysis(plot(), recording_, {.fits = true, .runs = true}, this);
    // Passes the resolution on first, with no inputs drawn. inputsChanged at the end supplies the
    // checked inputs and reads the resolution back from analysis_.
    analysis_->setInputs(0, units_, ctx().settings.tenBitMeasurement);
    analysis_->inspector().setPainter([this](QPainter& painter) { paintView(painter); });
    connect(analysis_, &RecorderAnalysis::sensorsRequested, this, &TimeRecorder::editSensors);
    addBelow(analysis_);
    addBelow(buildStartCondition());
    addProgramMarks(analysis_->inspector());
    addBeside(analysis_->tableView());
    // An earlier call of measuringTimeChanged returns without effect while analysis_ is null, so
    // the full time range is set here once it exists.
    measuringTimeChanged();
    inputsChanged();
}

// The units are the program's from now on: kept in the settings file.
void TimeRecorder::editSensors()
{
    SensorDialog dialog(units_, ctx().messages, this);
    if (runInstrument(ctx(), dialog, this) != QDialog::Accepted) return;
    units_ = dialog.units();
    // The new units apply to this recorder even when the file cannot be written; the user is told
    // that they were not saved.
    if (!writeSensorUnits(ctx().settings.settingsFile, units_))
        ctx().messages.show(kTovikCaption,
                            "Die Sensoren können nicht in " + ctx().settings.settingsFile.string() +
                                " gespeichert werden.",
                            MessageIcon::Exclamation, MessageButtons::Ok);
    inputsChanged();
}

// One bit per checked channel, bit 0 for A: A and C give 0b101.
std::uint8_t TimeRecorder::drawnInputs() const
{
    std::uint8_t drawn = 0;
    for (int i = 0; i < 4; ++i)
        if (channels_[i]->isChecked()) drawn |= static_cast<std::uint8_t>(1u << i);
    return drawn;
}

// The unit of the drawn inputs when they share one, else volts.
SensorUnit TimeRecorder::sharedUnit() const
{
    const std::uint8_t drawn = drawnInputs();
    std::optional<SensorUnit> shared;
    for (int i = 0; i < 4; ++i) {
        if (!((drawn >> i) & 1u)) continue;
        if (!shared)
            shared = units_[i];
        else if (!(*shared == units_[i]))
            return {};
    }
    // With no channel checked, shared is still empty and the axis falls back to volts, as it does
    // for differing units.
    return shared.value_or(SensorUnit{});
}

// The axis speaks the unit of the drawn inputs when they share one.
void TimeRecorder::inputsChanged()
{
    // The resolution is handed back unchanged, so a loaded measurement keeps its own instead of
    // taking that of the settings.
    analysis_->setInputs(drawnInputs(), units_, analysis_->tenBit());
    axis_->setUnit(sharedUnit());
    analysis_->inspector().dataChanged();
}

void TimeRecorder::plotCleared()
{
    // analysis_ is null until buildAnalysis has run, so a clearing before that has nothing to
    // reset.
    if (analysis_) analysis_->recordingReset();
}

void TimeRecorder::measuringTimeChanged()
{
    if (!analysis_) return;
    analysis_->inspector().setFull({0, double(measuringTimeMs())}, {0, 255});
    // Kept runs are painted only by paintView, not by the lines tick draws, so with runs present
    // the picture has to come from the data.
    analysis_->setDrawnFromData(!analysis_->runs().empty());
}

// A finished sweep stays as a run when runs are kept.
void TimeRecorder::sweepFinished()
{
    if (!analysis_->keepsRuns()) return;
    analysis_->keepRun(std::move(recording_));
    // Moving leaves recording_ in an unspecified state; clearing makes it empty and usable for the
    // next sweep.
    recording_.clear();
}

double TimeRecorder::rawY(double raw) const
{
    if (logarithmic_->isChecked()) return logarithmicYAt(raw, plot()->bottom(), ctx().settings.tenBitMeasurement);
    return linearYAt(raw, plot()->bottom());
}

// Later steps cover earlier ones: kept runs lie under the current recording, with fits, markers
// and cursors on top.
void TimeRecorder::paintView(QPainter& painter) const
{
    painter.fillRect(QRect(0, 0, plot()->right(), plot()->bottom()), Qt::black);
    paintTimeGrid(painter);
    for (const Run& run : analysis_->runs().runs())
        if (run.shown) paintCurves(painter, *run.recording, true);
    paintCurves(painter, recording_, false);
    const bool tenBit = ctx().settings.tenBitMeasurement;
    // Fit values are in the input's unit, while rawY expects raw readings, so each value is
    // converted back before it is placed.
    analysis_->paintFits(painter, [&](double value, int input) -> double {
        return rawY(InputQuantity{units_[input], tenBit}.rawOf(value));
    });
    const ChartInspector& inspector = analysis_->inspector();
    inspector.paintMarkers(painter, plot()->bottom());
    inspector.paintCursors(painter);
}

// The scale's horizontal lines as in the picture; vertical lines at the
// steps of the time shown, labelled in seconds.
void TimeRecorder::paintTimeGrid(QPainter& painter) const
{
    const int right = plot()->right(), bottom = plot()->bottom();
    painter.setPen(QPen(kGridColour, 0));
    // Only lines of constant y are taken. The grid's vertical lines have fixed positions that
    // would not follow a zoomed time span.
    for (const PlotLine& l : recorderGrid(right, bottom, logarithmic_->isChecked()))
        if (l.y1 == l.y2) painter.drawLine(l.x1, l.y1, l.x2, l.y2);
    painter.drawLine(right - 1, 0, right - 1, bottom);
    const ChartInspector& inspector = analysis_->inspector();
    const AxisSpan& x = inspector.view().x();
    const AxisSpan seconds{x.low / 1000, x.high / 1000};
    const double step = axisStep(seconds.width(), 10);
    // As many decimals as the step needs: 2 s gives 0, 0.5 s gives 1 and 0.02 s gives 2, with 3 as
    // the limit.
    const int decimals = std::clamp(int(std::ceil(-std::log10(step))), 0, 3);
    for (double t : axisTicks(seconds, 10)) {
        const int px = int(inspector.pixelX(t * 1000));
        painter.setPen(QPen(kGridColour, 0));
        painter.drawLine(px, 0, px, bottom);
        painter.setPen(QColor(200, 200, 200));
        painter.drawText(px + 2, bottom - 4, decimalText(t, decimals) + QStringLiteral(" s"));
    }
}

// One stroke per pixel column from the lowest to the highest reading in
// it, joined to the next column: a day of samples costs the plot's width.
void TimeRecorder::paintCurves(QPainter& painter, const Recording& recording, bool dimmed) const
{
    const int columns = plot()->right();
    const ChartInspector& inspector = analysis_->inspector();
    std::vector<QLineF> lines;
    for (int i = 0; i < 4; ++i) {
        if (!channels_[i]->isChecked()) continue;
        const auto envelope = analogEnvelope(recording, i, inspector.view().x(), columns);
        lines.clear();
        // Begins empty for each channel, so that no line joins the end of one curve to the start
        // of the next.
        std::optional<QPointF> previous;
        for (int c = 0; c < columns; ++c) {
            const ColumnEnvelope& e = envelope[c];
            if (!e.any) continue;
            // Readings 100, 140, 90, 120 in one column are entered at 100, drawn as a stroke from
            // 90 to 140 and left at 120. Columns without readings are skipped, and the line to the
            // next filled column bridges them.
            if (previous) lines.emplace_back(*previous, QPointF(c, rawY(e.first)));
            if (e.low != e.high) lines.emplace_back(QPointF(c, rawY(e.low)), QPointF(c, rawY(e.high)));
            previous = QPointF(c, rawY(e.last));
        }
        QColor colour = channelColour(i);
        // Kept runs use the same channel colours as the current recording; darker, dashed lines
        // tell them apart, and the export's legend names them as dashed.
        if (dimmed) colour = colour.darker(220);
        painter.setPen(QPen(colour, 0, dimmed ? Qt::DashLine : Qt::SolidLine));
        painter.drawLines(lines.data(), int(lines.size()));
    }
}

// The channels drawn at the moment of the export; all four when none is.
RecorderExport TimeRecorder::exportData() const
{
    std::uint8_t drawn = 0;
    for (int i = 0; i < 4; ++i)
        if (channels_[i]->isChecked()) drawn |= static_cast<std::uint8_t>(1u << i);
    CsvColumns columns = CsvColumns::analogInputs(drawn ? drawn : 0b1111);
    // The marks shown belong to the sweep under way, so the column is
    // written with it alone, not with kept runs.
    ProgramMarkCell markCells = analysis_->runs().empty() ? programMarkCells() : ProgramMarkCell{};
    // Set before columns goes into the export below, and before markCells is moved from, which
    // would make the test meaningless.
    columns.programMarks = bool(markCells);
    RecorderExport what{recording_,          columns, analysis_->tenBit(), picture_, QStringLiteral("Zeit-Schreiber"),
                        exportPicture(drawn)};
    what.programMarks = std::move(markCells);
    // The first call only finds out, through plain, whether a full measurement is needed. If so,
    // the function stored here builds it when called. It and keptRun capture this, so they must
    // not be called after the recorder is gone.
    bool plain = true;
    (void)analysis_->measurement("Zeit-Schreiber", columns, plain);
    if (!plain)
        what.measurement = [this, columns] {
            bool ignored = false;
            return analysis_->measurement("Zeit-Schreiber", columns, ignored);
        };
    what.keptRun = [this](std::uint64_t generation) { return analysis_->runs().withGeneration(generation); };
    return what;
}

// The picture as the export draws it: the axes of the view shown (a zoomed
// stretch, the unit the inputs share), the inputs with their units and the
// runs in the legend.
ExportPicture TimeRecorder::exportPicture(std::uint8_t drawn) const
{
    ExportPicture drawing{plot(), windowTitle(), voltAxis(plot()->bottom(), logarithmic_->isChecked()),
                          sweepTimeAxis(plot()->right(), measuringTimeMs()),
                          inputLegend(drawn, &TimeRecorder::channelColour)};
    const ChartInspector& inspector = analysis_->inspector();
    // The prepared time axis fits only an unzoomed view from 0 to the measuring time. A zoom, a
    // stretch before the start condition or a longer loaded recording needs ticks worked out from
    // the view.
    if (!inspector.view().isFull() || inspector.view().fullX() != AxisSpan{0, double(measuringTimeMs())}) {
        const AxisSpan& x = inspector.view().x();
        const AxisSpan seconds{x.low / 1000, x.high / 1000};
        drawing.horizontal.ticks.clear();
        for (double t : axisTicks(seconds, 10))
            drawing.horizontal.ticks.push_back({int(std::lround(inspector.pixelX(t * 1000))), pictureNumber(t, 3)});
    }
    if (const SensorUnit unit = sharedUnit(); !unit.isVolts() && !logarithmic_->isChecked()) {
        drawing.vertical.title = QString::fromStdString(unit.name.empty() ? std::string("Wert") : unit.name) +
                                 QStringLiteral(" in ") + QString::fromStdString(unit.unit);
        // Ticks 0 to 5 are taken as 0 to 2.5 V upwards, the reverse of AxisLabels, so voltAxis
        // must supply at least six on the linear scale.
        for (int i = 0; i <= 5; ++i) drawing.vertical.ticks[i].text = pictureNumber(unit.valueOf(i * 0.5), 3);
    }
    // The legend is indexed by drawn inputs, not by channel number: with A and C drawn, C is entry
    // 1. The count therefore also advances past inputs in volts.
    std::size_t entry = 0;
    for (int i = 0; i < 4; ++i) {
        if (!((drawn >> i) & 1u)) continue;
        if (!units_[i].isVolts() && entry < drawing.legend.size())
            drawing.legend[entry].text +=
                QStringLiteral(" (%1)").arg(QString::fromStdString(units_[i].title(char('A' + i))));
        ++entry;
    }
    const RunList& runs = analysis_->runs();
    if (!runs.empty()) {
        for (const Run& run : runs.runs())
            if (run.shown)
                drawing.legend.push_back(
                    {QColor(128, 128, 128), QString::fromStdString(run.name) + QStringLiteral(" (gestrichelt)")});
        if (!recording_.empty())
            drawing.legend.push_back({QColor(0, 0, 0), QString::fromStdString(analysis_->currentRunName())});
    }
    return drawing;
}

// Replaces the current recording with a loaded measurement. The sweep is stopped first so that no
// tick adds samples to the loaded ones; a measurement without recordings changes nothing further.
void TimeRecorder::showMeasurement(Measurement m)
{
    stop();
    if (m.recordings.empty()) return;
    // The last recording becomes the current one and is removed from m, so that analysis_ is
    // handed only the others.
    recording_.replace(std::move(m.recordings.back()));
    m.recordings.pop_back();
    lastX_ = plot()->right(); // Start clears the plot, as after a sweep
    // The boxes must be set before drawnInputs reads them below. The remembered choice stays,
    // since setChecked does not emit clicked.
    for (int i = 0; i < 4; ++i) channels_[i]->setChecked((m.columns.analog >> i) & 1u);
    units_ = m.head.units;
    analysis_->setInputs(drawnInputs(), units_, m.tenBit);
    analysis_->showMeasurement(m);
    inputsChanged();
    // The full view covers the measuring time and all recordings: 0 to 5000 ms with a recording
    // from -500 to 7000 ms gives -500 to 7000.
    AxisSpan span{0, double(measuringTimeMs())};
    const auto widen = [&span](const Recording& r) {
        if (const auto s = timeSpan(r)) span = {std::min(span.low, s->low), std::max(span.high, s->high)};
    };
    widen(recording_);
    for (const Run& run : analysis_->runs().runs()) widen(*run.recording);
    analysis_->inspector().setFull(span, {0, 255});
    analysis_->inspector().showAll();
    analysis_->setDrawnFromData(true);
    analysis_->recordingReset();
}

void TimeRecorder::stop()
{
    stopSampling();
    // setChecked does not emit clicked, so this does not call stop again. tick also checks this
    // button and does nothing while it is set.
    run().stop->setChecked(true);
    ctx().memory.timeRecorder.started = false;
}

// Another program taking the focus (a worksheet, a message) stops a
// running sweep, but the picture and its data stay until the user starts a
// new sweep: a finished measurement must not be lost to a click elsewhere.
// The sweep position stays too, so that Start clears the plot as usual.
void TimeRecorder::applicationActivationChanged()
{
    stop();
}

// The recorder lives only while runInstrument runs; what outlasts it is in the context's memory
// and the settings file.
int openTimeRecorder(InstrumentContext& ctx, QWidget* parent)
{
    TimeRecorder recorder(ctx, parent);
    return runInstrument(ctx, recorder, parent);
}

} // namespace tovk
