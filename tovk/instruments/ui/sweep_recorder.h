#pragma once

#include "tovk/instruments/ui/recorder_controls.h"
#include "tovk/instruments/ui/recorder_dialog.h"
#include "tovk/measurement/csv_writer.h"

#include <cstdint>
#include <optional>
#include <tuple>

class QComboBox;
class QGroupBox;
class QLabel;
class QSize;

namespace tovk {

class ChartInspector;
class PlotArea;
class RecorderMarks;

// The sweep of the time recorder and the input logger: Start begins a run
// across the plot that takes the measuring time by the clock, whatever the
// tick rate; at the right edge a continuous run clears the plot and begins
// again, a single run ends with Stop. A cleared plot starts a new recording.
class SweepRecorder : public RecorderDialog {
    Q_OBJECT

public:
    PlotArea* plot() const { return plot_; }
    std::uint32_t measuringTimeMs() const { return measuringMs_; }
    // The program's marks ("Programm-&Marken:"), when a program can run.
    RecorderMarks* programMarks() const { return marks_; }
    // Brings the marks on the time axis up to date with the run.
    void showProgramMarks();

protected:
    // `rememberedTimeIndex` is the recorder's entry in the instrument memory.
    SweepRecorder(InstrumentContext& ctx, QWidget* parent, resources::DialogTemplate dialogTemplate,
                  const QString& caption, int helpTopic, int& rememberedTimeIndex);

    // The shared controls, made where the recorder's layout wants them: the
    // order they are made in is the tab order.
    void makePlot(QSize size);                 // 101
    QLabel* makeTimeText(const QString& text); // 500
    QGroupBox* makeMeasuringTimeGroup();       // " Meßdauer:" (600)
    const RunControls& makeRunGroup();         // " Messung"
    const RunControls& run() const { return run_; }

    // Once the controls are made: the remembered measuring time and run
    // state, a clear plot, and a sweep that resumes by itself if it ran.
    void restoreSweep(bool started, bool continuous);

    // Start: a used plot is cleared, the sweep begins at the left.
    void start();
    // Where a point taken now lies on the plot.
    int sweepXNow() const;
    // The sweep begins at this moment of the clock instead of at its
    // restart (a start on a condition); Start and each new sweep reset it.
    void setSweepOrigin(std::uint32_t ms) { sweepOrigin_ = ms; }
    // At the right edge: true when a continuous run has begun the next
    // sweep; otherwise Stop is ticked and has the focus.
    bool endSweep();
    void clearPlot();
    void rememberTimeIndex();
    // "Programm-&Marken:" below the controls when a program can run; the
    // marks go onto the time axis of `inspector`'s view.
    void addProgramMarks(ChartInspector& inspector);
    // The "Programm" cells of an export of the recording, for the marks
    // shown; empty when none are.
    ProgramMarkCell programMarkCells() const;

    // The grid of a cleared plot.
    virtual void drawGrid() = 0;
    // Start has cleared the recording and restarted the clock.
    virtual void sweepStarted() {}
    // The recording is about to be cleared for a new sweep (Start, or the
    // next sweep of a continuous run): the moment to keep it as a run.
    virtual void sweepFinished() {}
    // The plot and the recording were cleared.
    virtual void plotCleared() {}
    // The measuring time in force changed.
    virtual void measuringTimeChanged() {}
    // A running sweep ends as if Stop had been pressed.
    void deviceMayHaveChanged() override;

    int lastX_ = 0; // where the sweep drew its last point

private:
    void newSweep();
    void takeMeasuringTime();
    void measuringTimeSelected();

    int& rememberedTimeIndex_;
    PlotArea* plot_ = nullptr;
    QLabel* timeText_ = nullptr;
    QComboBox* times_ = nullptr;
    RunControls run_;
    std::uint32_t measuringMs_ = 10000;
    std::uint32_t sweepOrigin_ = 0;
    RecorderMarks* marks_ = nullptr;
    ChartInspector* marksShownIn_ = nullptr;
    // What the marks shown were made from: the timeline's revision, the
    // choice and the recorder clock's start.
    std::optional<std::tuple<std::uint64_t, int, std::uint32_t>> marksMadeFrom_;
};

} // namespace tovk
