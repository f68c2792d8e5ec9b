#pragma once

#include "tovk/instruments/ui/sweep_recorder.h"
#include "tovk/measurement/measurement_csv.h"
#include "tovk/measurement/sensor_unit.h"
#include "tovk/measurement/start_condition.h"

#include <array>
#include <optional>
#include <tuple>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace tovk {

class AxisLabels;
class RecorderAnalysis;
class RecorderMarks;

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
    // Whether a started sweep still waits for its condition.
    bool waitsForCondition() const { return waiting_.has_value(); }
    // The inputs drawn, bits 0..3 for A..D.
    std::uint8_t drawnInputs() const;
    // The program's marks ("Programm-&Marken:"), when a program can run.
    RecorderMarks* programMarks() const { return marks_; }
    // Brings the marks on the time axis up to date with the run.
    void showProgramMarks();

protected:
    void applicationActivationChanged() override;
    void drawGrid() override;
    void sweepStarted() override;
    void sweepFinished() override;
    void measuringTimeChanged() override;
    void plotCleared() override;

private:
    void buildControls();
    void stop();
    int valueY(int value) const;
    void record(const std::array<int, 4>& values);
    void buildAnalysis();
    void editSensors();
    QWidget* buildStartCondition();
    QWidget* buildProgramMarks();
    std::optional<StartCondition> startCondition() const;
    // While a sweep waits for its condition: true when this tick's values
    // met it and the sweep has begun.
    bool waitForCondition(const std::array<int, 4>& values);
    void inputsChanged();
    // The plot drawn from the data: a zoomed view, cursors, runs, fits.
    void paintView(QPainter& painter) const;
    void paintTimeGrid(QPainter& painter) const;
    ExportPicture exportPicture(std::uint8_t drawn) const;
    SensorUnit sharedUnit() const;
    void paintCurves(QPainter& painter, const Recording& recording, bool dimmed) const;
    double rawY(double raw) const;

    QWidget* picture_ = nullptr; // the plot with its axis labels
    AxisLabels* axis_ = nullptr;
    std::array<QCheckBox*, 4> channels_{};
    QRadioButton* linear_ = nullptr;
    QRadioButton* logarithmic_ = nullptr;
    std::array<int, 4> lastValues_{};
    RecorderAnalysis* analysis_ = nullptr;
    RecorderMarks* marks_ = nullptr;
    // What the marks shown were made from: the timeline's revision, the
    // choice and the recorder clock's start.
    std::optional<std::tuple<std::uint64_t, int, std::uint32_t>> marksMadeFrom_;
    QCheckBox* conditionOn_ = nullptr;
    QComboBox* conditionInput_ = nullptr;
    QComboBox* conditionEdge_ = nullptr;
    QDoubleSpinBox* conditionLevel_ = nullptr;
    QDoubleSpinBox* conditionBefore_ = nullptr;
    std::optional<TriggerWatch> waiting_;
    SensorUnits units_;
};

} // namespace tovk
