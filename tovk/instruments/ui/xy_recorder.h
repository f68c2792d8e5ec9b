#pragma once

#include "tovk/instruments/ui/recorder_dialog.h"
#include "tovk/measurement/chart_view.h"
#include "tovk/measurement/measurement_csv.h"
#include "tovk/measurement/xy_trace.h"

#include <QImage>
#include <QPoint>

#include <optional>

class QLabel;
class QRadioButton;

namespace tovk {

class PlotArea;
class RecorderAnalysis;

// Plots input A (or C) horizontally against B (or D) vertically like a pen
// plotter. The trace lives on a sheet that survives repaints; an optional
// cross-hair shows the current point.
class XyRecorder : public RecorderDialog {
    Q_OBJECT

public:
    XyRecorder(InstrumentContext& ctx, QWidget* parent);

    void tick() override;

    PlotArea* sheet() const { return sheet_; }
    RecorderAnalysis& analysis() { return *analysis_; }
    // The recording holds the points of the trace on the current sheet,
    // timed from the sheet's start.
    RecorderExport exportData() const override;
    // Shows a measurement read from a file; a new sheet samples again.
    void showMeasurement(Measurement measurement);

private:
    void buildControls();
    void newSheet(bool grid);
    void redrawSheet();
    void drawGrid();
    void drawCrossHair(QPainter& painter) const;
    int xChannel() const;
    void record(int x, int y);
    // The trace drawn from the data for a zoomed view or cursors.
    void paintView(QPainter& painter) const;
    std::optional<double> nearestPoint(double x, double y) const;
    std::uint8_t pairInputs() const;

    const QImage& tracePicture() const;

    RecorderAnalysis* analysis_ = nullptr;
    mutable XyTrace trace_;
    struct TraceCache {
        QImage image;
        AxisSpan x, y;
        std::size_t drawn = 0; // lines of trace_ in the image
    };
    mutable TraceCache traceCache_;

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
