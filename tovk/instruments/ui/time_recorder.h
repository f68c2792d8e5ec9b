#pragma once

#include "tovk/instruments/ui/sweep_recorder.h"

#include <array>

class QCheckBox;
class QRadioButton;

namespace tovk {

class AxisLabels;

// Draws the analog inputs A..D over time like a chart recorder, one sweep
// across the plot per measuring time.
class TimeRecorder : public SweepRecorder {
    Q_OBJECT

public:
    TimeRecorder(InstrumentContext& ctx, QWidget* parent);

    void tick() override;

    int sweepPosition() const { return lastX_; }
    RecorderExport exportData() const override;

    static QColor channelColour(int channel);

protected:
    void applicationActivationChanged() override;
    void drawGrid() override;
    void sweepStarted() override;

private:
    void buildControls();
    void stop();
    int valueY(int value) const;
    void record(const std::array<int, 4>& values);

    QWidget* picture_ = nullptr; // the plot with its axis labels
    AxisLabels* axis_ = nullptr;
    std::array<QCheckBox*, 4> channels_{};
    QRadioButton* linear_ = nullptr;
    QRadioButton* logarithmic_ = nullptr;
    std::array<int, 4> lastValues_{};
};

} // namespace tovk
