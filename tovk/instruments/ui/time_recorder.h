#pragma once

#include "tovk/instruments/ui/sweep_recorder.h"
#include "tovk/measurement/measurement_csv.h"
#include "tovk/measurement/sensor_unit.h"

#include <array>

class QCheckBox;
class QRadioButton;

namespace tovk {

class AxisLabels;
class RecorderAnalysis;

// Draws the analog inputs A..D over time like a chart recorder, one sweep
// across the plot per measuring time.
class TimeRecorder : public SweepRecorder {
    Q_OBJECT

public:
    TimeRecorder(InstrumentContext& ctx, QWidget* parent);

    void tick() override;

    int sweepPosition() const { return lastX_; }
    RecorderExport exportData() const override;
    // Shows a measurement read from a file, stopped, for analysis.
    void showMeasurement(Measurement measurement);

    static QColor channelColour(int channel);
    RecorderAnalysis& analysis() { return *analysis_; }
    // The inputs drawn, bits 0..3 for A..D.
    std::uint8_t drawnInputs() const;

protected:
    void applicationActivationChanged() override;
    void drawGrid() override;
    void sweepStarted() override;
    void sweepFinished() override;
    void measuringTimeChanged() override;

private:
    void buildControls();
    void stop();
    int valueY(int value) const;
    void record(const std::array<int, 4>& values);
    void buildAnalysis();
    void editSensors();
    void inputsChanged();
    // The plot drawn from the data: a zoomed view, cursors, runs, fits.
    void paintView(QPainter& painter) const;
    void paintTimeGrid(QPainter& painter) const;
    void paintCurves(QPainter& painter, const Recording& recording, bool dimmed) const;
    double rawY(double raw) const;

    QWidget* picture_ = nullptr; // the plot with its axis labels
    AxisLabels* axis_ = nullptr;
    std::array<QCheckBox*, 4> channels_{};
    QRadioButton* linear_ = nullptr;
    QRadioButton* logarithmic_ = nullptr;
    std::array<int, 4> lastValues_{};
    RecorderAnalysis* analysis_ = nullptr;
    SensorUnits units_;
};

} // namespace tovk
