#pragma once

#include "tovk/instruments/ui/sweep_recorder.h"
#include "tovk/measurement/measurement_csv.h"

namespace tovk {

class RecorderAnalysis;

// Draws the four digital inputs as logic traces over time, one lane each,
// with the sweep of the time recorder.
class InputLogger : public SweepRecorder {
    Q_OBJECT

public:
    InputLogger(InstrumentContext& ctx, QWidget* parent);

    void tick() override;

    int laneBottom() const;
    RecorderExport exportData() const override;
    void showMeasurement(Measurement measurement);

    static QColor traceColour() { return {255, 255, 0}; }
    RecorderAnalysis& analysis() { return *analysis_; }

protected:
    void applicationActivationChanged() override;
    void done(int result) override;
    void drawGrid() override;
    void measuringTimeChanged() override;
    void plotCleared() override;
    void sweepStarted() override;
    void sweepFinished() override;

private:
    void buildControls();
    void takeOverSettings();
    // The lanes drawn from the data for a zoomed view or cursors.
    void paintView(QPainter& painter) const;
    void paintLanes(QPainter& painter, const Recording& recording, bool dimmed) const;

    RecorderAnalysis* analysis_ = nullptr;

    QWidget* picture_ = nullptr; // the plot with its lane labels
};

} // namespace tovk
