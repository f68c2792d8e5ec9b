#pragma once

#include "tovk/instruments/recorder_clock.h"
#include "tovk/instruments/ui/instrument_dialog.h"
#include "tovk/measurement/recording.h"

class QLabel;
class QRadioButton;

namespace tovk {

class PlotArea;

// Plots input A (or C) horizontally against B (or D) vertically like a pen
// plotter. The trace lives on a sheet that survives repaints; an optional
// cross-hair shows the current point.
class XyRecorder : public InstrumentDialog {
    Q_OBJECT

public:
    XyRecorder(InstrumentContext& ctx, QWidget* parent);

    void tick() override;

    PlotArea* sheet() const { return sheet_; }
    // The points of the trace on the current sheet, timed from the sheet's
    // start.
    const Recording& recording() const { return recording_; }
    RecorderExport exportData() const;

private:
    void buildControls();
    void newSheet(bool grid);
    void redrawSheet();
    void drawCrossHair(QPainter& painter) const;
    int xChannel() const;
    void record(int x, int y);

    RecorderClock recorderClock_;
    Recording recording_;
    PlotArea* sheet_ = nullptr;
    QLabel* xText_ = nullptr;
    QLabel* yText_ = nullptr;
    QLabel* pointCount_ = nullptr;
    QRadioButton* penDown_ = nullptr;
    QRadioButton* crossHairOn_ = nullptr;
    QRadioButton* pairCD_ = nullptr;
    int x_ = 0, y_ = 0;
    int previousX_ = 0, previousY_ = 0;
};

} // namespace tovk
