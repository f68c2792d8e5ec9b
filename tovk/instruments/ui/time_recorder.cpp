#include "tovk/instruments/ui/time_recorder.h"

#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/plot_area.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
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
        setFixedSize(metrics.horizontalAdvance(QStringLiteral("0,05 V")) + 8, plotHeight + metrics.height());
    }

    int plotTop() const { return QFontMetrics(font()).height() / 2; }

    void setLogarithmic(bool logarithmic)
    {
        logarithmic_ = logarithmic;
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
    std::vector<AxisLabel> labels() const
    {
        if (logarithmic_) return logarithmicAxisLabels(plotHeight_);
        const char* const texts[] = {"2,5 V", "2,0 V", "1,5 V", "1,0 V", "0,5 V", "0,0 V"};
        std::vector<AxisLabel> linear;
        for (int i = 0; i < 6; ++i) linear.push_back({linearY(255 - i * 51, plotHeight_), texts[i]});
        return linear;
    }

    int plotHeight_;
    bool logarithmic_ = false;
};

QColor TimeRecorder::channelColour(int channel)
{
    static const QColor colours[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 255, 255), QColor(255, 255, 0)};
    return colours[channel];
}

TimeRecorder::TimeRecorder(InstrumentContext& context, QWidget* parent)
    : SweepRecorder(context, parent, resources::DialogTemplate::TimeRecorder, QStringLiteral("Zeit-Schreiber"), 320,
                    context.memory.timeRecorder.timeIndex)
{
    buildControls();
    const TimeRecorderMemory& memory = ctx().memory.timeRecorder;
    (memory.logarithmic ? logarithmic_ : linear_)->setChecked(true);
    axis_->setLogarithmic(memory.logarithmic);
    for (int i = 0; i < 4; ++i) channels_[i]->setChecked(memory.channelDrawn[i]);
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
        connect(channels_[i], &QCheckBox::clicked, this,
                [this, i](bool on) { ctx().memory.timeRecorder.channelDrawn[i] = on; });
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
        connect(scale, &QRadioButton::clicked, this, [this] {
            ctx().memory.timeRecorder.logarithmic = logarithmic_->isChecked();
            axis_->setLogarithmic(logarithmic_->isChecked());
            clearPlot();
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

int TimeRecorder::valueY(int value) const
{
    if (logarithmic_->isChecked()) return logarithmicY(value, plot()->bottom(), ctx().settings.tenBitMeasurement);
    return linearY(value, plot()->bottom());
}

void TimeRecorder::drawGrid()
{
    plot()->drawLines(recorderGrid(plot()->right(), plot()->bottom(), logarithmic_->isChecked()), kGridColour);
}

void TimeRecorder::tick()
{
    if (run().stop->isChecked()) return;
    std::array<int, 4> values{};
    for (int i = 0; i < 4; ++i) values[i] = ctx().link.readAnalogInput(i + 1);
    if (!ctx().link.valuesCome()) return; // 0 V from a port that went away is no measurement
    for (int v : values)
        if (v < 0) return;
    const int x = sweepXNow();
    for (int i = 0; i < 4; ++i) {
        if (channels_[i]->isChecked())
            plot()->drawLine({lastX_, valueY(lastValues_[i]), x, valueY(values[i])}, channelColour(i));
    }
    record(values);
    lastValues_ = values;
    lastX_ = x;
    if (lastX_ < plot()->right() || endSweep()) return;
    ctx().memory.timeRecorder.started = false;
    stopSampling();
}

// The sweep begins from the values at Start, so its first line joins them.
void TimeRecorder::sweepStarted()
{
    ctx().memory.timeRecorder.started = true;
    for (int i = 0; i < 4; ++i) lastValues_[i] = ctx().link.readAnalogInput(i + 1);
    record(lastValues_);
}

void TimeRecorder::record(const std::array<int, 4>& values)
{
    Sample sample = timedSample();
    for (int i = 0; i < 4; ++i) sample.setAnalog(i, values[i]);
    recording_.append(sample);
}

// The channels drawn at the moment of the export; all four when none is.
RecorderExport TimeRecorder::exportData() const
{
    std::uint8_t drawn = 0;
    for (int i = 0; i < 4; ++i)
        if (channels_[i]->isChecked()) drawn |= static_cast<std::uint8_t>(1u << i);
    const ExportPicture drawing{plot(), windowTitle(), voltAxis(plot()->bottom(), logarithmic_->isChecked()),
                                sweepTimeAxis(plot()->right(), measuringTimeMs()),
                                inputLegend(drawn, &TimeRecorder::channelColour)};
    return {recording_,
            CsvColumns::analogInputs(drawn ? drawn : 0b1111),
            ctx().settings.tenBitMeasurement,
            picture_,
            QStringLiteral("Zeit-Schreiber"),
            drawing};
}

void TimeRecorder::stop()
{
    stopSampling();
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

int openTimeRecorder(InstrumentContext& ctx, QWidget* parent)
{
    TimeRecorder recorder(ctx, parent);
    return runInstrument(ctx, recorder, parent);
}

} // namespace tovk
