#pragma once

#include "tovk/instruments/recorder_clock.h"
#include "tovk/instruments/ui/instrument_dialog.h"
#include "tovk/instruments/ui/recorder_controls.h"
#include "tovk/measurement/recording.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace tovk {

class AxisLabels;
class PlotArea;

// Draws the analog inputs A..D over time like a chart recorder. A sweep
// crosses the plot in the measuring time by the clock, whatever the tick
// rate; then the recording stops (single run) or starts again at the left
// (continuous run).
class TimeRecorder : public InstrumentDialog {
    Q_OBJECT

public:
    TimeRecorder(InstrumentContext& ctx, QWidget* parent);

    void tick() override;

    PlotArea* plot() const { return plot_; }
    int sweepPosition() const { return lastX_; }
    std::uint32_t measuringTimeMs() const { return measuringMs_; }
    // The samples of the current sweep, as drawn.
    const Recording& recording() const { return recording_; }
    RecorderExport exportData() const;

    static QColor channelColour(int channel);

protected:
    void applicationActivationChanged() override;

private:
    void buildControls();
    void start();
    void stop();
    void newSweep();
    void measuringTimeSelected();
    void clearPlot();
    int valueY(int value) const;
    void record(const std::array<int, 4>& values);

    RecorderClock recorderClock_;
    PlotArea* plot_ = nullptr;
    QWidget* picture_ = nullptr; // the plot with its axis labels
    AxisLabels* axis_ = nullptr;
    Recording recording_;
    QLabel* timeText_ = nullptr;
    QComboBox* times_ = nullptr;
    std::array<QCheckBox*, 4> channels_{};
    RunControls run_;
    QRadioButton* linear_ = nullptr;
    QRadioButton* logarithmic_ = nullptr;
    std::uint32_t measuringMs_ = 10000;
    std::array<int, 4> lastValues_{};
    int lastX_ = 0;
    int newX_ = 0;
};

} // namespace tovk
