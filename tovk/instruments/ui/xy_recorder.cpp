#include "tovk/instruments/ui/xy_recorder.h"

#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/plot_area.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tovk {

using resources::InstrumentControl;

namespace {
const QSize kSheetSize(420, 420);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kGrid(128, 128, 128);
const QColor kTrace(0, 255, 255);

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
    buildControls();
    setFocus();
    newSheet(ctx().memory.xyRecorder.grid);
    x_ = y_ = 0;
    previousX_ = ctx().link.readAnalogInput(xChannel());
    previousY_ = ctx().link.readAnalogInput(xChannel() + 1);
    startSampling();
}

void XyRecorder::buildControls()
{
    const XyRecorderMemory& memory = ctx().memory.xyRecorder;
    sheet_ = new PlotArea(this, kSheetSize);
    sheet_->setObjectName(resources::controlName(InstrumentControl::kSheet));
    sheet_->setOverlay([this](QPainter& painter) { drawCrossHair(painter); });

    auto* pen = new QGroupBox(QStringLiteral(" Stift"), this);
    auto* penGroup = new QButtonGroup(this);
    penDown_ = radio(QStringLiteral("&Unten"), InstrumentControl::kPenDown, pen, penGroup);
    QRadioButton* penUp = radio(QStringLiteral("&Oben"), InstrumentControl::kPenUp, pen, penGroup);
    (memory.penDown ? penDown_ : penUp)->setChecked(true);
    auto* penColumn = new QVBoxLayout(pen);
    penColumn->addWidget(penDown_);
    penColumn->addWidget(penUp);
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
        button->setAutoDefault(false);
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
    connect(pairGroup, &QButtonGroup::buttonClicked, this,
            [this] { ctx().memory.xyRecorder.pairCD = pairCD_->isChecked(); });

    // Kept from the template without function: the point counter.
    pointCount_ = new QLabel(QStringLiteral("000"), this);
    pointCount_->setObjectName(resources::controlName(InstrumentControl::kPointCount));
    pointCount_->hide();

    QPushButton* ok = makeOkButton();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    arrange(sheet_, {}, {pen, sheetGroup, display, inputs}, ok);
}

int XyRecorder::xChannel() const
{
    return pairCD_->isChecked() ? 3 : 1;
}

void XyRecorder::newSheet(bool grid)
{
    pointCount_->setText(QStringLiteral("000"));
    recording_.clear();
    recorderClock_.restart();
    sheet_->fill(Qt::black);
    if (grid) drawGrid();
    sheet_->repaint();
}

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
    const int x = sheetX(x_, sheet_->right());
    const int y = sheetY(y_, sheet_->bottom()) - 1;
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
    if (x < 0 || y < 0 || !ctx().link.valuesCome()) return;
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
    if (crossHairOn_->isChecked()) sheet_->update(); // the cross-hair moves over the whole sheet
    previousX_ = x;
    previousY_ = y;
}

void XyRecorder::record(int x, int y)
{
    Sample sample = timedSample();
    const int first = xChannel() - 1;
    sample.setAnalog(first, x);
    sample.setAnalog(first + 1, y);
    recording_.append(sample);
}

// The inputs of every pair that drew on this sheet; a switch of the pair
// leaves the other pair's cells empty.
RecorderExport XyRecorder::exportData() const
{
    std::uint8_t inputs = 0;
    for (const Sample& sample : recording_.samples()) inputs |= sample.present;
    if (inputs == 0) inputs = pairCD_->isChecked() ? 0b1100 : 0b0011;
    const ExportPicture drawing{sheet_,
                                windowTitle(),
                                sheetAxis(sheet_->bottom(), false, sheetAxisTitle(inputs, 1)),
                                sheetAxis(sheet_->right(), true, sheetAxisTitle(inputs, 0)),
                                {}};
    return {recording_, CsvColumns::analogInputs(inputs & 0b1111), ctx().settings.tenBitMeasurement,
            sheet_,     QStringLiteral("Koordinatenschreiber"),    drawing};
}

int openXyRecorder(InstrumentContext& ctx, QWidget* parent)
{
    XyRecorder recorder(ctx, parent);
    return runInstrument(ctx, recorder, parent);
}

} // namespace tovk
