#pragma once

#include "tovk/instruments/recorder_clock.h"
#include "tovk/instruments/ui/instrument_dialog.h"
#include "tovk/instruments/ui/recorder_controls.h"
#include "tovk/measurement/recording.h"

#include <cstdint>

class QComboBox;
class QLabel;

namespace tovk {

class PlotArea;

// Draws the four digital inputs as logic traces over time, one lane each,
// with the sweep of the time recorder.
class InputLogger : public InstrumentDialog {
    Q_OBJECT

public:
    InputLogger(InstrumentContext& ctx, QWidget* parent);

    void tick() override;

    PlotArea* plot() const { return plot_; }
    int laneBottom() const;
    std::uint32_t measuringTimeMs() const { return measuringMs_; }
    // The input patterns of the current sweep, as drawn.
    const Recording& recording() const { return recording_; }
    RecorderExport exportData() const;

    static QColor traceColour() { return {255, 255, 0}; }

protected:
    void applicationActivationChanged() override;
    void done(int result) override;

private:
    void buildControls();
    void start();
    void newSweep();
    void measuringTimeSelected();
    void clearPlot();
    void takeOverSettings();

    RecorderClock recorderClock_;
    PlotArea* plot_ = nullptr;
    QWidget* picture_ = nullptr; // the plot with its lane labels
    Recording recording_;
    QLabel* timeText_ = nullptr;
    QComboBox* times_ = nullptr;
    RunControls run_;
    std::uint32_t measuringMs_ = 10000;
    int lastX_ = 0;
    int newX_ = 0;
};

} // namespace tovk
