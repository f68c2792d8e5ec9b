/*
 * Plots one analog input against another on a square sheet. Each tick reads the chosen pair; a
 * changed reading moves the cross-hair and, with the pen down, adds a segment to the sheet and a
 * sample to the recording. The live sheet grows segment by segment, while a view painted through
 * the inspector is rebuilt from the recording, with the trace kept as a cached picture. The
 * controls write their choices to the instrument memory, from which the next dialog starts.
 * Readings stay in raw units of 0..255 and become pixels or volts only when shown.
 */
#include "tovk/instruments/ui/xy_recorder.h"

#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/analysis_texts.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/instruments/ui/recorder_analysis.h"
#include "tovk/measurement/cursor_statistics.h"
#include "tovk/measurement/input_volts.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace tovk {

using resources::InstrumentControl;

namespace {
const QSize kSheetSize(420, 420);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kGrid(128, 128, 128);
const QColor kTrace(0, 255, 255);
constexpr int kShortSegment = 32; // pixels: longer segments are drawn by QPainter

// The object name comes from the control's id, which lets showMeasurement() find the A/B button
// again with findChild() although no member points to it.
QRadioButton* radio(const QString& text, InstrumentControl id, QWidget* parent, QButtonGroup* group)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(resources::controlName(id));
    group->addButton(button);
    return button;
}
} // namespace

XyRecorder::XyRecorder(InstrumentContext& context, QWidget* parent)
    : RecorderDialog(context, parent, resources::DialogTemplate::XyRecorder, QStringLiteral("Koordinatenschreiber"),
                     330)
{
    // Must come first: the analysis is given sheet_, and pairInputs() and xChannel() read pairCD_,
    // all made here.
    buildControls();
    analysis_ = new RecorderAnalysis(sheet_, recording_, {.sheet = true}, this);
    // The full view covers raw readings on both axes, the same 0..255 that tracePicture()
    // tabulates and paintView() scales to volts.
    analysis_->inspector().setFull({0, 255}, {0, 255});
    analysis_->inspector().setPainter([this](QPainter& painter) { paintView(painter); });
    analysis_->inspector().setPicker([this](double x, double y) { return nearestPoint(x, y); });
    analysis_->setInputs(pairInputs(), SensorUnits{}, ctx().settings.tenBitMeasurement);
    addBelow(analysis_);
    addBeside(analysis_->tableView());
    setFocus();
    newSheet(ctx().memory.xyRecorder.grid);
    // The cross-hair rests at reading 0/0 until tick() sees a first change.
    x_ = y_ = 0;
    // tick() draws from the previous reading to the new one, so the start of the first segment has
    // to be set before sampling begins.
    previousX_ = ctx().link.readAnalogInput(xChannel());
    previousY_ = ctx().link.readAnalogInput(xChannel() + 1);
    startSampling();
}

void XyRecorder::buildControls()
{
    const XyRecorderMemory& memory = ctx().memory.xyRecorder;
    sheet_ = new PlotArea(this, kSheetSize);
    sheet_->setObjectName(resources::controlName(InstrumentControl::kSheet));
    // As an overlay the cross-hair is not part of the trace: tick() moves it with a plain update()
    // and nothing below it has to be drawn again.
    sheet_->setOverlay([this](QPainter& painter) { drawCrossHair(painter); });

    auto* pen = new QGroupBox(QStringLiteral(" Stift"), this);
    auto* penGroup = new QButtonGroup(this);
    penDown_ = radio(QStringLiteral("&Unten"), InstrumentControl::kPenDown, pen, penGroup);
    QRadioButton* penUp = radio(QStringLiteral("&Oben"), InstrumentControl::kPenUp, pen, penGroup);
    (memory.penDown ? penDown_ : penUp)->setChecked(true);
    auto* penColumn = new QVBoxLayout(pen);
    penColumn->addWidget(penDown_);
    penColumn->addWidget(penUp);
    // buttonClicked comes from the user's clicks, not from setChecked(), so restoring a state or
    // opening a measurement does not write to the memory.
    connect(penGroup, &QButtonGroup::buttonClicked, this,
            [this] { ctx().memory.xyRecorder.penDown = penDown_->isChecked(); });

    // Buttons that look like check boxes: each starts a new sheet.
    auto* sheetGroup = new QGroupBox(QStringLiteral(" Neues Blatt"), this);
    auto* sheetColumn = new QVBoxLayout(sheetGroup);
    const struct {
        const char* text;
        InstrumentControl id;
        bool grid;
    } sheets[] = {{"&mit Gitter", InstrumentControl::kSheetWithGrid, true},
                  {"&leer", InstrumentControl::kEmptySheet, false}};
    for (const auto& s : sheets) {
        auto* button = new QPushButton(QString::fromUtf8(s.text), sheetGroup);
        button->setObjectName(resources::controlName(s.id));
        // Push buttons in a dialog are auto-default; without this the Enter key could press one
        // and clear the sheet.
        button->setAutoDefault(false);
        // Copied because s refers to an element of a local array that is gone by the time the
        // button is clicked.
        const bool grid = s.grid;
        connect(button, &QPushButton::clicked, this, [this, grid] {
            ctx().memory.xyRecorder.grid = grid;
            newSheet(grid);
        });
        sheetColumn->addWidget(button);
    }

    auto* display = new QGroupBox(QStringLiteral(" X/Y-Anzeige"), this);
    auto* displayGroup = new QButtonGroup(this);
    crossHairOn_ = radio(QStringLiteral("&An"), InstrumentControl::kCrossHairOn, display, displayGroup);
    QRadioButton* crossHairOff = radio(QStringLiteral("Au&s"), InstrumentControl::kCrossHairOff, display, displayGroup);
    (memory.crossHair ? crossHairOn_ : crossHairOff)->setChecked(true);
    connect(displayGroup, &QButtonGroup::buttonClicked, this, [this] {
        ctx().memory.xyRecorder.crossHair = crossHairOn_->isChecked();
        redrawSheet();
    });
    xText_ = new QLabel(QStringLiteral("000"), display);
    xText_->setObjectName(resources::controlName(InstrumentControl::kXText));
    yText_ = new QLabel(QStringLiteral("000"), display);
    yText_->setObjectName(resources::controlName(InstrumentControl::kYText));
    auto* displayGrid = new QGridLayout(display);
    displayGrid->addWidget(crossHairOn_, 0, 0);
    displayGrid->addWidget(crossHairOff, 1, 0);
    displayGrid->addWidget(new QLabel(QStringLiteral("X:"), display), 0, 1);
    displayGrid->addWidget(xText_, 0, 2);
    displayGrid->addWidget(new QLabel(QStringLiteral("Y:"), display), 1, 1);
    displayGrid->addWidget(yText_, 1, 2);

    auto* inputs = new QGroupBox(this);
    auto* pairGroup = new QButtonGroup(this);
    QRadioButton* pairAB = radio(QStringLiteral("A/B-Eingang"), InstrumentControl::kPairAB, inputs, pairGroup);
    pairCD_ = radio(QStringLiteral("C/D-Eingang"), InstrumentControl::kPairCD, inputs, pairGroup);
    (memory.pairCD ? pairCD_ : pairAB)->setChecked(true);
    auto* inputColumn = new QVBoxLayout(inputs);
    inputColumn->addWidget(pairAB);
    inputColumn->addWidget(pairCD_);
    // The previous readings stay, so the first segment after a switch joins
    // the old pair's last point.
    connect(pairGroup, &QButtonGroup::buttonClicked, this, [this] {
        ctx().memory.xyRecorder.pairCD = pairCD_->isChecked();
        analysis_->setInputs(pairInputs(), SensorUnits{}, ctx().settings.tenBitMeasurement);
    });

    // Kept from the template without function: the point counter.
    pointCount_ = new QLabel(QStringLiteral("000"), this);
    pointCount_->setObjectName(resources::controlName(InstrumentControl::kPointCount));
    pointCount_->hide();

    QPushButton* ok = makeOkButton();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    arrange(sheet_, {}, {pen, sheetGroup, display, inputs}, ok);
}

// Channels count from 1, so the pair is 1/2 or 3/4 and Y is always the channel after X. Samples
// count from 0: C/D is channels 3 and 4 but sample slots 2 and 3.
int XyRecorder::xChannel() const
{
    return pairCD_->isChecked() ? 3 : 1;
}

// Also the way back from an opened measurement to live drawing. The recording is emptied before
// recordingReset() so that the analysis finds no old samples, and the grid follows fill(), which
// would otherwise cover it.
void XyRecorder::newSheet(bool grid)
{
    if (analysis_) {
        analysis_->setDrawnFromData(false);
        startSampling(); // after a reopened measurement
    }
    pointCount_->setText(QStringLiteral("000"));
    recording_.clear();
    if (analysis_) analysis_->recordingReset();
    recorderClock_.restart();
    sheet_->fill(Qt::black);
    if (grid) drawGrid();
    sheet_->repaint();
}

// Neither clears the sheet nor touches the recording; the update() shows the cross-hair in its new
// state.
void XyRecorder::redrawSheet()
{
    if (ctx().memory.xyRecorder.grid) drawGrid();
    sheet_->update();
}

void XyRecorder::drawGrid()
{
    sheet_->drawLines(recorderGrid(sheet_->right(), sheet_->bottom(), false), kGrid);
}

void XyRecorder::drawCrossHair(QPainter& painter) const
{
    if (!crossHairOn_->isChecked()) return;
    int x = sheetX(x_, sheet_->right());
    int y = sheetY(y_, sheet_->bottom()) - 1;
    // A painted view may be zoomed, so the position comes from the inspector's mapping there; the
    // fixed sheet scale would put the cross-hair beside its point.
    if (sheet_->hasViewPainter()) {
        x = int(analysis_->inspector().pixelX(x_));
        y = int(analysis_->inspector().pixelY(y_));
    }
    painter.setPen(QPen(kRed, 0));
    painter.drawLine(x, 0, x, sheet_->bottom());
    painter.setPen(QPen(kGreen, 0));
    painter.drawLine(0, y, sheet_->right(), y);
}

void XyRecorder::tick()
{
    const int channel = xChannel();
    const int x = ctx().link.readAnalogInput(channel);
    const int y = ctx().link.readAnalogInput(channel + 1);
    // A tick without valid readings changes nothing, not even the previous point, so the next
    // valid reading is joined to the last one used.
    if (x < 0 || y < 0 || !ctx().link.valuesCome()) return;
    // Only changes are recorded, so samples are unevenly spaced in time, and a resting input
    // leaves no samples however long it rests.
    if (x == previousX_ && y == previousY_) return; // nothing moved
    x_ = x;
    y_ = y;
    xText_->setText(QString::fromStdString(sheetVolts(x)));
    yText_->setText(QString::fromStdString(sheetVolts(y)));
    if (penDown_->isChecked()) {
        const int right = sheet_->right();
        const int bottom = sheet_->bottom();
        sheet_->drawLine({sheetX(previousX_, right), sheetY(previousY_, bottom), sheetX(x, right), sheetY(y, bottom)},
                         kTrace);
        record(x, y);
    }
    if (crossHairOn_->isChecked()) { // the cross-hair moves over the whole sheet
        if (sheet_->hasViewPainter())
            analysis_->inspector().dataChanged();
        else
            sheet_->update();
    }
    // Kept up to date with the pen up too. If X goes from 10 to 50 with the pen up and then to 52
    // with it down, only 50 to 52 is drawn on the sheet.
    previousX_ = x;
    previousY_ = y;
}

// Fills only the two slots of the chosen pair. After a switch one recording holds samples of both
// pairs, so readers must check which inputs a sample has.
void XyRecorder::record(int x, int y)
{
    Sample sample = timedSample();
    const int first = xChannel() - 1;
    sample.setAnalog(first, x);
    sample.setAnalog(first + 1, y);
    recording_.append(sample);
    analysis_->samplesAdded(double(sample.ms));
}

std::uint8_t XyRecorder::pairInputs() const
{
    return pairCD_->isChecked() ? 0b1100 : 0b0011;
}

// The trace in the view shown, kept between frames: it is drawn from the
// trace's distinct lines, a small part of its samples, and new samples add
// only the lines that are new to it; a new view or a replaced recording
// draws it anew.
const QImage& XyRecorder::tracePicture() const
{
    const ChartInspector& in = analysis_->inspector();
    TraceCache& c = traceCache_;
    // Must run before lines() is used: it takes in the new samples and reports whether the lines
    // were started afresh, which makes the cached picture useless.
    const bool restarted = trace_.update(recording_);
    const std::vector<XyTrace::Line>& lines = trace_.lines();
    // The last test also keeps the loop below from starting past the end of the lines.
    if (restarted || c.image.size() != sheet_->size() || c.x != in.view().x() || c.y != in.view().y() ||
        c.drawn > lines.size()) {
        c = {QImage(sheet_->size(), QImage::Format_ARGB32_Premultiplied), in.view().x(), in.view().y(), 0};
        c.image.fill(Qt::transparent);
    }
    // Most lines of a long trace are a pixel or two: they are set in the
    // picture's pixels directly, the few long ones go through QPainter.
    std::vector<QLineF> longLines;
    // The colour is opaque, so its plain value equals the premultiplied one and can be stored in
    // the picture as it is.
    const QRgb trace = kTrace.rgba();
    const int width = c.image.width(), height = c.image.height();
    // bits() detaches the picture if a copy shares its data, so the pointer is taken only after
    // the picture may have been replaced. The stride counts pixels, not bytes, as rows may be
    // padded.
    auto* pixels = reinterpret_cast<QRgb*>(c.image.bits());
    const qsizetype stride = c.image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const auto plot = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * stride + x] = trace;
    };
    // Walks the line pixel by pixel with an integer error term, dy being negative. From (0,0) to
    // (2,1) the error starts at 2 - 1 = 1 and the pixels set are (0,0), (1,1) and (2,1). Equal
    // ends set a single pixel.
    const auto segment = [&](QPoint from, QPoint to) {
        int x0 = from.x(), y0 = from.y();
        const int x1 = to.x(), y1 = to.y();
        if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= width && x1 >= width) || (y0 >= height && y1 >= height))
            return; // beside the view
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        // The longer extent counts: 32 pixels are still set directly, 33 go to QPainter.
        if (std::max(dx, -dy) > kShortSegment) {
            longLines.emplace_back(QPointF(from), QPointF(to));
            return;
        }
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int error = dx + dy;;) {
            plot(x0, y0);
            if (x0 == x1 && y0 == y1) break;
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    };
    // A reading has 256 values: their pixels once, not per line.
    std::array<int, 256> pixelX{}, pixelY{};
    // floor() rather than a bare cast: a position of -0.5 must become -1, outside the view, and
    // not 0, which would draw on its edge.
    for (int v = 0; v < 256; ++v) {
        pixelX[v] = int(std::floor(in.pixelX(v)));
        pixelY[v] = int(std::floor(in.pixelY(v)));
    }
    // Starts after the lines already in the picture: with 500 drawn and 503 present, three are
    // added.
    for (auto it = lines.begin() + std::ptrdiff_t(c.drawn); it != lines.end(); ++it)
        segment({pixelX[it->from.x], pixelY[it->from.y]}, {pixelX[it->to.x], pixelY[it->to.y]});
    c.drawn = lines.size();
    if (!longLines.empty()) {
        QPainter painter(&c.image);
        painter.setPen(QPen(kTrace, 0));
        painter.drawLines(longLines.data(), int(longLines.size()));
    }
    return c.image;
}

// The point of the trace nearest a click, on the screen's scale; its time
// is the cursor's.
std::optional<double> XyRecorder::nearestPoint(double x, double y) const
{
    const ChartInspector& in = analysis_->inspector();
    const double px = in.pixelX(x), py = in.pixelY(y);
    std::optional<double> best;
    double bestDistance = 0;
    for (const Sample& s : recording_.samples()) {
        // The sample itself tells its pair, since the pair chosen now may differ from the one
        // recorded.
        const int first = s.hasAnalog(0) ? 0 : 2;
        if (!s.hasAnalog(first) || !s.hasAnalog(first + 1)) continue;
        const double dx = in.pixelX(s.analog[first]) - px, dy = in.pixelY(s.analog[first + 1]) - py;
        // The squared distance orders points just as well without a root. With the strict
        // comparison the earliest of equally near points wins; without any complete pair the
        // result is empty.
        const double distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = double(recording_.timeOf(s));
            bestDistance = distance;
        }
    }
    return best;
}

// The trace as lines between its points, skipping points that fall on the
// pixel already drawn; the cursors as rings on their points.
void XyRecorder::paintView(QPainter& painter) const
{
    const ChartInspector& in = analysis_->inspector();
    painter.fillRect(QRect(0, 0, sheet_->right(), sheet_->bottom()), Qt::black);
    if (ctx().memory.xyRecorder.grid) {
        painter.setPen(QPen(kGrid, 0));
        // The step is sought in volts and turned back into raw units: 0.25 V is 25.5 units, so a
        // full width of 255 asks for 10 divisions. The Y axis uses the same step.
        const double step = axisStep(in.view().x().width() * 2.5 / 255, 10) * 255 / 2.5;
        for (double v : axisTicks(in.view().x(), int(in.view().x().width() / step + 0.5))) {
            const int px = int(in.pixelX(v));
            painter.drawLine(px, 0, px, sheet_->bottom());
            painter.drawText(px + 2, sheet_->bottom() - 4, decimalText(v * 2.5 / 255, 2) + QStringLiteral(" V"));
        }
        for (double v : axisTicks(in.view().y(), int(in.view().y().width() / step + 0.5))) {
            const int py = int(in.pixelY(v));
            painter.drawLine(0, py, sheet_->right(), py);
            painter.drawText(2, py - 2, decimalText(v * 2.5 / 255, 2) + QStringLiteral(" V"));
        }
    }
    // The picture is transparent apart from the trace, so the grid drawn before it shows through.
    painter.drawImage(0, 0, tracePicture());
    for (int which = 0; which < 2; ++which) {
        const auto cursor = in.cursor(which);
        if (!cursor) continue;
        // A cursor holds a time; its ring goes to the nearest sample, sought by the first input of
        // the chosen pair.
        const auto index = nearestSample(recording_, *cursor, xChannel() - 1);
        if (!index) continue;
        const Sample& s = recording_.samples()[*index];
        const int first = s.hasAnalog(0) ? 0 : 2;
        const QPointF point(in.pixelX(s.analog[first]), in.pixelY(s.analog[first + 1]));
        painter.setPen(QPen(Qt::white, 0, which == 0 ? Qt::SolidLine : Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(point, 5, 5);
        painter.drawText(point + QPointF(7, -7), QString::number(which + 1));
    }
    in.paintCursors(painter);
}

// The inputs of every pair that drew on this sheet; a switch of the pair
// leaves the other pair's cells empty.
RecorderExport XyRecorder::exportData() const
{
    std::uint8_t inputs = 0;
    for (const Sample& sample : recording_.samples()) inputs |= sample.present;
    // An empty recording would give no columns at all, so the chosen pair stands in.
    if (inputs == 0) inputs = pairCD_->isChecked() ? 0b1100 : 0b0011;
    ExportPicture drawing{sheet_,
                          windowTitle(),
                          sheetAxis(sheet_->bottom(), false, sheetAxisTitle(inputs, 1)),
                          sheetAxis(sheet_->right(), true, sheetAxisTitle(inputs, 0)),
                          {}};
    // A zoomed sheet: the labels of the stretch shown.
    const ChartInspector& in = analysis_->inspector();
    if (!in.view().isFull()) {
        const auto ticks = [](const AxisSpan& raw, const std::function<double(double)>& pixel) {
            std::vector<PictureTick> out;
            const double perVolt = 255 / kFullScaleVolts;
            // Ticks are chosen in volts, then scaled back to raw units because the inspector maps
            // those to pixels.
            for (double v : axisTicks({raw.low / perVolt, raw.high / perVolt}, 10))
                out.push_back({int(std::lround(pixel(v * perVolt))), pictureNumber(v, 3)});
            return out;
        };
        drawing.horizontal.ticks = ticks(in.view().x(), [&in](double v) { return in.pixelX(v); });
        drawing.vertical.ticks = ticks(in.view().y(), [&in](double v) { return in.pixelY(v); });
    }
    const CsvColumns columns = CsvColumns::analogInputs(inputs & 0b1111);
    RecorderExport what{recording_, columns, analysis_->tenBit(), sheet_, QStringLiteral("Koordinatenschreiber"),
                        drawing};
    // The head names the recorder: by its columns alone the file would
    // open in the time recorder.
    what.measurement = [this, columns] {
        bool plain = false;
        return analysis_->measurement("Koordinatenschreiber", columns, plain);
    };
    return what;
}

// Sampling stops first, or live readings would be appended to the opened recording. Only the last
// recording is put on the sheet, and newSheet() starts sampling again.
void XyRecorder::showMeasurement(Measurement m)
{
    stopSampling();
    if (m.recordings.empty()) return;
    recording_.replace(std::move(m.recordings.back()));
    // C/D is chosen only when neither A nor B is there: 0b1100 gives C/D, 0b1111 gives A/B.
    const bool cd = (m.columns.analog & 0b1100) && !(m.columns.analog & 0b0011);
    pairCD_->setChecked(cd);
    // An exclusive group does not let its checked button be unchecked, so leaving C/D takes
    // checking A/B. No click is signalled, hence the explicit setInputs() below.
    if (!cd) findChild<QRadioButton*>(resources::controlName(InstrumentControl::kPairAB))->setChecked(true);
    analysis_->setInputs(pairInputs(), SensorUnits{}, m.tenBit);
    analysis_->showMeasurement(m);
    analysis_->setDrawnFromData(true);
    analysis_->recordingReset();
}

// The recorder lives only for this call; pen, grid, cross-hair and pair outlast it in the
// context's memory.
int openXyRecorder(InstrumentContext& ctx, QWidget* parent)
{
    XyRecorder recorder(ctx, parent);
    return runInstrument(ctx, recorder, parent);
}

} // namespace tovk
