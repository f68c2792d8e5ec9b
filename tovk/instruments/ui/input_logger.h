#pragma once

#include "tovk/instruments/ui/sweep_recorder.h"

namespace tovk {

// Draws the four digital inputs as logic traces over time, one lane each,
// with the sweep of the time recorder.
class InputLogger : public SweepRecorder {
    Q_OBJECT

public:
    InputLogger(InstrumentContext& ctx, QWidget* parent);

    void tick() override;

    int laneBottom() const;
    RecorderExport exportData() const override;

    static QColor traceColour() { return {255, 255, 0}; }

protected:
    void applicationActivationChanged() override;
    void done(int result) override;
    void drawGrid() override;

private:
    void buildControls();
    void takeOverSettings();

    QWidget* picture_ = nullptr; // the plot with its lane labels
};

} // namespace tovk
