#pragma once

#include "tovk/instruments/ui/chart_inspector.h"
#include "tovk/instruments/ui/recording_table_model.h"
#include "tovk/measurement/fits.h"
#include "tovk/measurement/measurement_csv.h"
#include "tovk/measurement/runs.h"
#include "tovk/measurement/sensor_unit.h"

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace tovk {

class PlotArea;

// What the recorders add under their plot to understand a measurement:
// zoom and two cursors on the plot (ChartInspector), a readout of the
// cursors, the table of the kept samples tied to cursor 1, and for the
// time recorder the runs kept for comparison and the fits between the
// cursors. Unused, none of it changes the plot: it shows its kept picture
// as before.
class RecorderAnalysis : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool fits = false;    // the time recorder: fits and sensor units
        bool runs = false;    // the sweep recorders: finished sweeps kept
        bool digital = false; // the logger's lanes in the table
        bool sheet = false;   // the X-Y recorder: both axes zoom
    };
    RecorderAnalysis(PlotArea* plot, const Recording& recording, Options options, QWidget* parent);

    ChartInspector& inspector() { return *inspector_; }
    RecordingTableModel& tableModel() { return *table_; }
    // The table's view, for the dialog to place ("Tabelle" shows it).
    QTableView* tableView() const { return tableView_; }
    const RunList& runs() const { return runs_; }

    // The inputs read off and shown in the table (bits 0..3 for A..D).
    void setInputs(std::uint8_t analog, const SensorUnits& units, bool tenBit);
    std::uint8_t inputs() const { return inputs_; }
    const SensorUnits& units() const { return units_; }
    bool tenBit() const { return tenBit_; }

    // The recording grew to `endMs`: the view follows, the plot and the
    // table catch up by the next frame.
    void samplesAdded(double endMs);
    static constexpr int kReadoutPeriodMs = 250;
    // The recording was cleared or replaced (a new sweep, a reopened file).
    void recordingReset();

    // Runs: whether finished sweeps are kept, and keeping one (an empty
    // recording is not kept). A kept run is shown under the current one.
    bool keepsRuns() const;
    void setKeepsRuns(bool on);
    void keepRun(Recording recording);
    void keepNamedRun(std::string name, Recording recording);

    // The fits between the cursors for each read input, when chosen.
    enum class FitKind { None, Line, Exponential };
    FitKind fitKind() const;
    void setFitKind(FitKind kind);
    const std::array<std::optional<LineFit>, 4>& lineFits() const { return lineFits_; }
    const std::array<std::optional<ExponentialFit>, 4>& exponentialFits() const { return exponentialFits_; }
    // The fitted curves over the stretch between the cursors.
    void paintFits(QPainter& painter, const std::function<double(double value, int input)>& pixelY) const;
    // The fit lines as text, one per input (the readout's last lines).
    QStringList fitTexts() const;

    // The measurement to export: the shown runs and the current recording
    // as runs when runs are kept, the sensor units and the fits in the
    // head. `plain` when none of that is in use and the recorder is
    // known from the columns: the CSV then keeps its plain form.
    MeasurementView measurement(const std::string& recorder, CsvColumns columns, bool& plain) const;
    // The name the current recording carries among the runs.
    std::string currentRunName() const;
    // A measurement read from a file, whose last recording the recorder
    // has already taken as its current one: the others are kept as runs,
    // the units are the file's, and the cursors and the kind of the first
    // fit are set again (the fit is computed anew from the samples).
    void showMeasurement(Measurement& measurement);
    // Whether the plot is drawn from the data whatever the view (a
    // reopened measurement has no kept picture).
    void setDrawnFromData(bool on) { inspector_->setDrawnFromData(on); }

    // The readout's text, updated when the cursors move or the data stop.
    QString readout() const;
    void updateReadout();
    // A line in place of the readout until the cursors move ("Warten auf
    // die Startbedingung ...").
    void showStatus(const QString& text);

signals:
    void runsChanged();
    // "Sensoren ..." was clicked.
    void sensorsRequested();

private:
    void buildControls(Options options);
    void cursorsMoved();
    void tableRowChosen();
    void updateFits();
    void fillRunList();
    void copyTable();
    std::optional<double> nextSampleTime(double ms, int direction) const;

    PlotArea* plot_;
    const Recording& recording_;
    ChartInspector* inspector_ = nullptr;
    RecordingTableModel* table_ = nullptr;
    QTableView* tableView_ = nullptr;
    QLabel* readout_ = nullptr;
    QPushButton* showAll_ = nullptr;
    QPushButton* showTable_ = nullptr;
    QComboBox* fitKind_ = nullptr;
    QCheckBox* keepRuns_ = nullptr;
    QListWidget* runList_ = nullptr;
    QPushButton* deleteRun_ = nullptr;
    RunList runs_;
    std::string currentName_; // from a reopened file; empty: the next run's
    std::uint8_t inputs_ = 0;
    SensorUnits units_;
    bool tenBit_ = false;
    bool digital_ = false;
    bool choosingRow_ = false;
    QElapsedTimer sinceReadout_; // while samples come, the readout follows a few times a second
    std::array<std::optional<LineFit>, 4> lineFits_;
    std::array<std::optional<ExponentialFit>, 4> exponentialFits_;
};

} // namespace tovk
