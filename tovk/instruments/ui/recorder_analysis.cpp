/*
 * Ties the cursors on a plot, a text readout and a table of samples to one recording, which is
 * held by reference and never changed here. A moved cursor arrives in cursorsMoved, which selects
 * the matching table row, recomputes the fits and then writes the readout from them; a row chosen
 * in the table goes the opposite way through tableRowChosen. The owner reports new or replaced
 * data through samplesAdded and recordingReset. Kept runs live in runs_, and fillRunList rebuilds
 * their list widget from it. measurement gathers this state for an export, and showMeasurement
 * restores it from a file that was read.
 */
#include "tovk/instruments/ui/recorder_analysis.h"

#include "tovk/dialogs/focus_rules.h"
#include "tovk/instruments/ui/analysis_texts.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/measurement/chart_envelope.h"
#include "tovk/measurement/csv_writer.h"
#include "tovk/measurement/cursor_statistics.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tovk {

namespace {
const QColor kFitColour(255, 255, 255);

// Ctrl+C in the table copies the chosen rows as tab-separated text.
class CopyableTable : public QTableView {
public:
    using QTableView::QTableView;
    std::function<void()> copy;

protected:
    // Handling the key ends here, because the item view's own answer to the copy key puts just the
    // current cell on the clipboard and would replace the copied rows. With no copy function set,
    // that standard behaviour stays.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy) && copy) {
            copy();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};
} // namespace

RecorderAnalysis::RecorderAnalysis(PlotArea* plot, const Recording& recording, Options options, QWidget* parent)
    : QWidget(parent), plot_(plot), recording_(recording)
{
    setObjectName(QStringLiteral("analysis"));
    // The inspector and the table model have to exist before buildControls runs: it connects the
    // "show all" button to the one and gives the other to the table view.
    inspector_ =
        new ChartInspector(plot, options.sheet ? ChartInspector::Axes::Both : ChartInspector::Axes::Time, this);
    inspector_->setStepper([this](double ms, int direction) { return nextSampleTime(ms, direction); });
    // A cursor stands on a sample: its time is the time of the values read.
    inspector_->setPicker([this](double ms, double) -> std::optional<double> {
        // Snaps to the nearest sample. With samples at 100 and 110 ms, a click at 105 gives 100,
        // since a tie goes to the earlier one, and a click at 106 gives 110. Times past the last
        // sample land on the last, and an empty recording leaves the time as it is.
        if (recording_.empty()) return ms;
        const std::size_t at = firstSampleFrom(recording_, ms);
        const auto timeAt = [&](std::size_t i) { return double(recording_.timeOf(recording_.samples()[i])); };
        if (at == recording_.size()) return timeAt(at - 1);
        if (at > 0 && ms - timeAt(at - 1) <= timeAt(at) - ms) return timeAt(at - 1);
        return timeAt(at);
    });
    connect(inspector_, &ChartInspector::cursorsChanged, this, &RecorderAnalysis::cursorsMoved);
    connect(inspector_, &ChartInspector::copyRequested, this,
            [this] { QApplication::clipboard()->setText(readout_->text()); });
    table_ = new RecordingTableModel(this);
    digital_ = options.digital;
    buildControls(options);
    // No analog input is chosen yet, so the table starts with the time column, plus the digital
    // ones if asked for. setInputs adds the others.
    table_->show(&recording_, 0, digital_, units_, tenBit_);
}

namespace {
// Beside a recorder of 750 pixels, within a 1024 pixels wide screen.
constexpr int kTableWidth = 250;

// A window that grew past the edge of its screen moves back onto it, as
// far as it fits.
void keepOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1023, a frame
    // 1000 wide at 100 moves to 24. A frame 1100 wide would come out at -76, and the outer max
    // holds it at 0, so that the left edge stays in view.
    const int left = std::max(free.left(), std::min(frame.left(), free.right() + 1 - frame.width()));
    const int top = std::max(free.top(), std::min(frame.top(), free.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top())
        window->move(window->pos() + QPoint(left - frame.left(), top - frame.top()));
}
} // namespace

void RecorderAnalysis::buildControls(Options options)
{
    showAll_ = new QPushButton(QStringLiteral("Alles &zeigen"), this);
    showAll_->setObjectName(QStringLiteral("showAll"));
    // Push buttons in a QDialog are auto-default, so without this the Enter key could click this
    // button instead of the dialog's own default.
    showAll_->setAutoDefault(false);
    showAll_->setToolTip(QStringLiteral("Zeigt die ganze Messung (Taste 0 im Diagramm)"));
    connect(showAll_, &QPushButton::clicked, inspector_, &ChartInspector::showAll);

    showTable_ = new QPushButton(QStringLiteral("&Tabelle"), this);
    showTable_->setObjectName(QStringLiteral("showTable"));
    showTable_->setCheckable(true);
    showTable_->setAutoDefault(false);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(showAll_);
    controls->addWidget(showTable_);

    if (options.fits) {
        auto* fitLabel = new QLabel(QStringLiteral("A&npassung:"), this);
        fitKind_ = new QComboBox(this);
        fitKind_->setObjectName(QStringLiteral("fitKind"));
        // The order must match the enumerators of FitKind, because fitKind() casts the chosen
        // index straight to that type and setFitKind casts back.
        fitKind_->addItems({QStringLiteral("keine"), QStringLiteral("Gerade"), QStringLiteral("Exponentiell")});
        fitKind_->setAccessibleName(QStringLiteral("Anpassung zwischen den Cursorn"));
        keepEnterInControl(fitKind_);
        fitLabel->setBuddy(fitKind_);
        // Connected after the items are added: the first item moves the index from -1 to 0, and
        // the handler would then reach updateReadout while readout_ is still null. The fits are
        // computed before the readout because its last lines are made from them.
        connect(fitKind_, &QComboBox::currentIndexChanged, this, [this] {
            updateFits();
            updateReadout();
            inspector_->setDrawnFromData(fitKind() != FitKind::None || !runs_.empty());
        });
        controls->addSpacing(12);
        controls->addWidget(fitLabel);
        controls->addWidget(fitKind_);
    }
    if (options.runs) {
        keepRuns_ = new QCheckBox(QStringLiteral("Läufe &behalten"), this);
        keepRuns_->setObjectName(QStringLiteral("keepRuns"));
        keepRuns_->setToolTip(QStringLiteral("Jeder beendete Durchlauf bleibt als Lauf zum Vergleich erhalten"));
        controls->addSpacing(12);
        controls->addWidget(keepRuns_);
    }
    if (options.fits) {
        auto* sensors = new QPushButton(QStringLiteral("Senso&ren ..."), this);
        sensors->setObjectName(QStringLiteral("sensors"));
        sensors->setAutoDefault(false);
        sensors->setToolTip(QStringLiteral("Name, Einheit und Umrechnung der Eingänge"));
        connect(sensors, &QPushButton::clicked, this, &RecorderAnalysis::sensorsRequested);
        controls->addWidget(sensors);
    }
    controls->addStretch();

    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("cursorReadout"));
    readout_->setAccessibleName(QStringLiteral("Cursor-Anzeige"));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    readout_->setFocusPolicy(Qt::StrongFocus);
    readout_->setText(QStringLiteral("Klick ins Diagramm setzt Cursor 1, Strg+Klick Cursor 2."));
    readout_->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(controls);
    column->addWidget(readout_);

    if (options.runs) {
        auto* runsRow = new QHBoxLayout;
        auto* runsLabel = new QLabel(QStringLiteral("Lä&ufe:"), this);
        runList_ = new QListWidget(this);
        runList_->setObjectName(QStringLiteral("runList"));
        runList_->setAccessibleName(QStringLiteral("Läufe"));
        runList_->setMaximumHeight(70);
        runList_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        runsLabel->setBuddy(runList_);
        // One signal reports both a ticked box and an edited name, so both are taken over every
        // time. The row in the list is the index in runs_, which holds because fillRunList adds
        // the items in the order of the runs.
        connect(runList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            const std::size_t index = static_cast<std::size_t>(runList_->row(item));
            // A row of -1 becomes a huge number in the cast and is caught by this check as well.
            if (index >= runs_.size()) return;
            runs_.setShown(index, item->checkState() == Qt::Checked);
            if (!runs_.rename(index, item->text().toStdString())) {
                // Putting the old name back changes the item again. Without the blocker that would
                // call this handler a second time from within itself.
                const QSignalBlocker block(runList_);
                item->setText(QString::fromStdString(runs_[index].name));
            }
            inspector_->dataChanged();
            emit runsChanged();
        });
        deleteRun_ = new QPushButton(QStringLiteral("Lauf l&öschen"), this);
        deleteRun_->setObjectName(QStringLiteral("deleteRun"));
        deleteRun_->setAutoDefault(false);
        connect(deleteRun_, &QPushButton::clicked, this, [this] {
            const int row = runList_->currentRow();
            if (row < 0) return;
            // The list is rebuilt rather than having one item taken out, so rows and run indexes
            // keep matching.
            runs_.remove(static_cast<std::size_t>(row));
            fillRunList();
        });
        runsRow->addWidget(runsLabel, 0, Qt::AlignTop);
        runsRow->addWidget(runList_, 1);
        runsRow->addWidget(deleteRun_, 0, Qt::AlignTop);
        column->addLayout(runsRow);
        // Called once while the list is still empty to bring the delete button into its disabled
        // state. It needs both runList_ and deleteRun_, so it comes after them.
        fillRunList();
    }

    auto* view = new CopyableTable(this);
    view->copy = [this] { copyTable(); };
    tableView_ = view;
    tableView_->setObjectName(QStringLiteral("recordingTable"));
    tableView_->setAccessibleName(QStringLiteral("Tabelle der Messwerte"));
    tableView_->setModel(table_);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView_->verticalHeader()->setDefaultSectionSize(tableView_->fontMetrics().height() + 4);
    tableView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableView_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableView_->setMinimumHeight(160);
    tableView_->setMaximumWidth(kTableWidth); // more inputs scroll sideways
    tableView_->hide();
    column->addWidget(tableView_); // until the dialog places it
    // While the table is hidden, samplesAdded leaves the model alone and cursorsMoved selects no
    // row. So the model catches up first, the view is shown next, and only then can cursorsMoved
    // select the row of cursor 1.
    connect(showTable_, &QPushButton::toggled, this, [this](bool on) {
        table_->refresh();
        tableView_->setVisible(on);
        cursorsMoved();
        // The window grows by the table once its layout has run.
        if (on) QTimer::singleShot(0, this, [this] { keepOnScreen(window()); });
    });
    // setModel creates the selection model, so this connection has to follow it. A later setModel
    // would bring a new selection model that is not connected here.
    connect(tableView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RecorderAnalysis::tableRowChosen);
}

void RecorderAnalysis::setInputs(std::uint8_t analog, const SensorUnits& units, bool tenBit)
{
    if (analog == inputs_ && units == units_ && tenBit == tenBit_) return;
    inputs_ = analog;
    units_ = units;
    tenBit_ = tenBit;
    // The model is reset because the set of columns can change. The fits depend on the inputs and
    // units too, so they are renewed before the readout prints them.
    table_->show(&recording_, analog, digital_, units_, tenBit_);
    updateFits();
    updateReadout();
}

// Called for each batch of samples, so the costly parts are held back: a hidden table is not
// refreshed, and the readout is rewritten at most once per kReadoutPeriodMs. With batches every 50
// ms that is about every fifth one. The first batch with a cursor set updates at once, because the
// timer is not yet valid.
void RecorderAnalysis::samplesAdded(double endMs)
{
    inspector_->dataChanged(endMs);
    if (tableView_->isVisible()) table_->refresh();
    // The statistics between the cursors take in the new samples; the fits
    // are computed again when the cursors move or the recording ends.
    if ((inspector_->cursor(0) || inspector_->cursor(1)) &&
        (!sinceReadout_.isValid() || sinceReadout_.elapsed() >= kReadoutPeriodMs)) {
        sinceReadout_.start();
        updateReadout();
    }
}

// The cursors stay where they are, so what is read at them has to be computed again from the new
// samples, the fits before the readout.
void RecorderAnalysis::recordingReset()
{
    table_->refresh();
    updateFits();
    inspector_->dataChanged();
    updateReadout();
}

// The check box exists only with the runs option; without it the answer is false and setKeepsRuns
// has no effect.
bool RecorderAnalysis::keepsRuns() const
{
    return keepRuns_ && keepRuns_->isChecked();
}

void RecorderAnalysis::setKeepsRuns(bool on)
{
    if (keepRuns_) keepRuns_->setChecked(on);
}

// An empty recording would leave an entry in the list with nothing to draw. keepNamedRun makes no
// such check and keeps what it is given.
void RecorderAnalysis::keepRun(Recording recording)
{
    if (recording.empty()) return;
    runs_.keep(std::move(recording));
    fillRunList();
}

void RecorderAnalysis::keepNamedRun(std::string name, Recording recording)
{
    runs_.keepNamed(std::move(name), std::move(recording));
    fillRunList();
}

// Brings everything that depends on runs_ up to date: the list, the delete button, the way the
// plot is drawn and the listeners of runsChanged. Without a run list it returns at once, and none
// of these are told.
void RecorderAnalysis::fillRunList()
{
    if (!runList_) return;
    {
        // Setting the flags already reports a changed item, at a moment when it has no check state
        // yet. Without the blocker the itemChanged handler would read that as unticked and hide
        // the run before run.shown is read below.
        const QSignalBlocker block(runList_);
        runList_->clear();
        for (const Run& run : runs_.runs()) {
            auto* item = new QListWidgetItem(QString::fromStdString(run.name), runList_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
            item->setCheckState(run.shown ? Qt::Checked : Qt::Unchecked);
        }
    }
    deleteRun_->setEnabled(!runs_.empty());
    // Runs and fits both need the plot drawn from the data. The handler of the fit box tests the
    // same two conditions, so that removing the last run does not switch this off while a fit is
    // chosen, or the reverse.
    inspector_->setDrawnFromData(!runs_.empty() || fitKind() != FitKind::None);
    inspector_->dataChanged();
    emit runsChanged();
}

RecorderAnalysis::FitKind RecorderAnalysis::fitKind() const
{
    return fitKind_ ? static_cast<FitKind>(fitKind_->currentIndex()) : FitKind::None;
}

void RecorderAnalysis::setFitKind(FitKind kind)
{
    // A changed index runs the handler of the box, which computes the fits and the readout;
    // setting the kind already chosen does nothing.
    if (fitKind_) fitKind_->setCurrentIndex(static_cast<int>(kind));
}

void RecorderAnalysis::cursorsMoved()
{
    // choosingRow_ is set when the cursor was moved by choosing a row. The table then already
    // stands right and is left alone, but the fits and the readout below are still renewed.
    if (!choosingRow_ && inspector_->cursor(0) && tableView_->isVisible()) {
        table_->refresh();
        const int row = table_->rowAt(*inspector_->cursor(0));
        if (row >= 0) {
            // selectRow changes the current row and so calls tableRowChosen. The flag makes that
            // call return, which would otherwise set the cursor again from within its own change.
            choosingRow_ = true;
            tableView_->selectRow(row);
            tableView_->scrollTo(table_->index(row, 0));
            choosingRow_ = false;
        }
    }
    updateFits();
    updateReadout();
}

void RecorderAnalysis::tableRowChosen()
{
    if (choosingRow_) return;
    const int row = tableView_->currentIndex().row();
    // There is no current row after the model was reset, for instance, and the cursor then stays
    // in place.
    if (row < 0) return;
    choosingRow_ = true;
    inspector_->setCursor(0, table_->rowTime(row));
    choosingRow_ = false;
}

void RecorderAnalysis::copyTable()
{
    const QModelIndexList rows = tableView_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    // selectedRows promises no order, so the lowest and the highest row are searched for. The text
    // covers the whole stretch from one to the other.
    int first = rows.front().row(), last = first;
    for (const QModelIndex& index : rows) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    QApplication::clipboard()->setText(table_->rowsText(first, last));
}

// Finds the sample strictly after or strictly before `ms`, or nothing at either end. With samples
// at 0, 10 and 20 ms, a step from 10 leads to 20 or to 0, and a step from 15 to 20 or to 10. A
// direction of 0 counts as backward.
std::optional<double> RecorderAnalysis::nextSampleTime(double ms, int direction) const
{
    if (recording_.empty()) return std::nullopt;
    const auto& samples = recording_.samples();
    std::size_t at = firstSampleFrom(recording_, ms);
    // The sample found may be the one at `ms` itself. Passing over every sample with that time
    // keeps a step from standing still, even when several share it.
    if (direction > 0) {
        while (at < samples.size() && double(recording_.timeOf(samples[at])) <= ms) ++at;
        if (at >= samples.size()) return std::nullopt;
    } else {
        if (at == 0) return std::nullopt;
        --at;
    }
    return double(recording_.timeOf(samples[at]));
}

void RecorderAnalysis::updateFits()
{
    // Cleared before the early return, so that no old fit remains once a cursor is gone or the
    // kind is set to none. Afterwards an input has a line fit or an exponential fit, never both,
    // and the code that reads them relies on this.
    lineFits_ = {};
    exponentialFits_ = {};
    const auto c1 = inspector_->cursor(0), c2 = inspector_->cursor(1);
    if (fitKind() == FitKind::None || !c1 || !c2) return;
    for (int i = 0; i < 4; ++i) {
        if (!((inputs_ >> i) & 1u)) continue;
        // The cursors may stand in either order, so the earlier one is taken as the start. The
        // points are converted with the unit of the input, and the fit values are therefore in
        // that unit.
        const auto points = fitPoints(recording_, i, std::min(*c1, *c2), std::max(*c1, *c2), {units_[i], tenBit_});
        if (fitKind() == FitKind::Line)
            lineFits_[i] = fitLine(points);
        else
            exponentialFits_[i] = fitExponential(points);
    }
}

QStringList RecorderAnalysis::fitTexts() const
{
    QStringList lines;
    for (int i = 0; i < 4; ++i) {
        if (!((inputs_ >> i) & 1u)) continue;
        const char input = char('A' + i);
        if (lineFits_[i])
            lines << lineFitText(input, *lineFits_[i], units_[i]);
        else if (exponentialFits_[i])
            lines << exponentialFitText(input, *exponentialFits_[i], units_[i]);
        else if (fitKind() != FitKind::None && inspector_->cursor(0) && inspector_->cursor(1))
            lines << QStringLiteral("%1: keine Anpassung möglich").arg(QChar(QLatin1Char(input)));
    }
    return lines;
}

void RecorderAnalysis::paintFits(QPainter& painter, const std::function<double(double, int)>& pixelY) const
{
    const auto c1 = inspector_->cursor(0), c2 = inspector_->cursor(1);
    if (!c1 || !c2) return;
    const double from = std::min(*c1, *c2), to = std::max(*c1, *c2);
    // After zooming, the cursors can lie outside the visible part, so the range is cut to the
    // plot. If the whole stretch is out of view, x1 exceeds x2 and the curve stays empty.
    const int x1 = std::max(0, int(std::floor(inspector_->pixelX(from))));
    const int x2 = std::min(plot_->right(), int(std::ceil(inspector_->pixelX(to))));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kFitColour, 1.5, Qt::DashLine));
    for (int i = 0; i < 4; ++i) {
        if (!lineFits_[i] && !exponentialFits_[i]) continue;
        QPolygonF curve;
        for (int x = x1; x <= x2; ++x) {
            // The plot counts in milliseconds, the fits in seconds: a pixel at 2500 ms is
            // evaluated at 2.5. One point for each pixel column lets an exponential bend smoothly.
            const double t = inspector_->xAt(x) / 1000.0;
            const double u = lineFits_[i] ? lineFits_[i]->at(t) : exponentialFits_[i]->at(t);
            curve << QPointF(x, pixelY(u, i));
        }
        painter.drawPolyline(curve);
    }
    painter.restore();
}

std::string RecorderAnalysis::currentRunName() const
{
    // A name from a reopened file is used until a kept run bears it. From then on the current
    // recording gets the next free name, so that no two runs in an export are called the same.
    return currentName_.empty() || runs_.nameInUse(currentName_) ? runs_.nextName() : currentName_;
}

// Gathers the export without copying samples. The current recording is passed as a plain pointer,
// so the result must not outlive this object.
MeasurementView RecorderAnalysis::measurement(const std::string& recorder, CsvColumns columns, bool& plain) const
{
    MeasurementView m;
    m.columns = columns;
    m.tenBit = tenBit_;
    m.note = droppedSamplesNote(recording_);
    m.head.recorder = recorder;
    for (int i = 0; i < 4; ++i)
        if ((columns.analog >> i) & 1u) m.head.units[i] = units_[i];
    const bool withRuns = !runs_.empty();
    if (withRuns) {
        for (const Run& run : runs_.runs()) {
            if (!run.shown) continue;
            // Names and recordings are added in pairs, so that one index fits both lists. The copy
            // of the shared pointer in `finished` keeps the samples alive even if the run is
            // deleted while the view is in use.
            m.head.runs.push_back(run.name);
            m.recordings.push_back(run.recording.get());
            m.finished.push_back(run.recording);
        }
        if (!recording_.empty()) {
            m.head.runs.push_back(currentRunName());
            m.recordings.push_back(&recording_);
        }
    } else {
        // Without kept runs the recording goes out even when empty, and the list of run names
        // stays empty.
        m.recordings.push_back(&recording_);
    }
    const auto c1 = inspector_->cursor(0), c2 = inspector_->cursor(1);
    for (int i = 0; i < 4 && c1 && c2; ++i) {
        CsvFit fit;
        // The fits are computed from the current recording alone, so they carry its name and not
        // that of a kept run.
        fit.run = withRuns ? currentRunName() : std::string();
        fit.input = i;
        // Cursor times are in milliseconds and the file has seconds: cursors at 1500 and 500 give
        // a range from 0.5 to 1.5.
        fit.fromS = std::min(*c1, *c2) / 1000;
        fit.toS = std::max(*c1, *c2) / 1000;
        if (lineFits_[i]) {
            fit.kind = CsvFit::Kind::Line;
            // The values have no names of their own; their order and number follow from the kind,
            // here slope, intercept and r2.
            fit.values = {lineFits_[i]->slope, lineFits_[i]->intercept, lineFits_[i]->r2};
        } else if (exponentialFits_[i]) {
            fit.kind = CsvFit::Kind::Exponential;
            fit.values = {exponentialFits_[i]->uStart, exponentialFits_[i]->uEnd, exponentialFits_[i]->tau,
                          exponentialFits_[i]->r2};
        } else {
            continue;
        }
        m.head.fits.push_back(std::move(fit));
    }
    bool units = false;
    for (const SensorUnit& u : m.head.units) units = units || !u.isVolts();
    // A run that is kept but hidden also rules out the plain form, because withRuns counts all of
    // them.
    plain = !withRuns && !units && m.head.fits.empty();
    return m;
}

// Consumes `m`, whose recordings are moved into the runs. As the last one was taken out before,
// there is one name more than recordings: with three names and two recordings, the first two
// become runs and the third becomes currentName_.
void RecorderAnalysis::showMeasurement(Measurement& m)
{
    runs_.clear();
    for (std::size_t r = 0; r < m.recordings.size() && r < m.head.runs.size(); ++r)
        runs_.keepNamed(m.head.runs[r], std::move(m.recordings[r]));
    currentName_ = m.head.runs.empty() ? std::string() : m.head.runs.back();
    if (keepRuns_) keepRuns_->setChecked(!m.head.runs.empty());
    fillRunList();
    // Units and resolution are set before the fit kind and the cursors, since the fits are
    // computed with them.
    units_ = m.head.units;
    tenBit_ = m.tenBit;
    inspector_->clearCursors();
    if (!m.head.fits.empty()) {
        // Only the first fit is restored, as there is one pair of cursors and one kind for all
        // inputs. Rounding is needed because the way back from seconds is not exact: 1.005 * 1000
        // gives slightly less than 1005.
        const CsvFit& fit = m.head.fits.front();
        setFitKind(fit.kind == CsvFit::Kind::Line ? FitKind::Line : FitKind::Exponential);
        // Cursors stand on samples, at whole milliseconds.
        inspector_->setCursor(0, std::round(fit.fromS * 1000));
        inspector_->setCursor(1, std::round(fit.toS * 1000));
    }
}

void RecorderAnalysis::showStatus(const QString& text)
{
    readout_->setText(text);
}

QString RecorderAnalysis::readout() const
{
    return readout_->text();
}

// Computes the values at the cursors anew from the recording, but takes the fits as updateFits
// left them. Callers that change what a fit depends on therefore call updateFits first.
void RecorderAnalysis::updateReadout()
{
    CursorReadout r;
    r.cursor1 = inspector_->cursor(0);
    r.cursor2 = inspector_->cursor(1);
    if (!r.cursor1 && !r.cursor2) {
        readout_->setText(QStringLiteral("Klick ins Diagramm setzt Cursor 1, Strg+Klick Cursor 2."));
        return;
    }
    // The logic readout replaces the analog one entirely, so neither units nor fits appear in it.
    if (digital_) {
        LogicReadout logic;
        logic.cursor1 = r.cursor1;
        logic.cursor2 = r.cursor2;
        if (r.cursor1) logic.at1 = logicAt(recording_, *r.cursor1);
        if (r.cursor2) logic.at2 = logicAt(recording_, *r.cursor2);
        if (r.cursor1 && r.cursor2) logic.changes = logicChanges(recording_, *r.cursor1, *r.cursor2);
        readout_->setText(logicReadoutText(logic));
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (!((inputs_ >> i) & 1u)) continue;
        const InputQuantity q{units_[i], tenBit_};
        if (r.cursor1) r.at1[i] = readAt(recording_, *r.cursor1, i, q);
        if (r.cursor2) r.at2[i] = readAt(recording_, *r.cursor2, i, q);
        // Statistics need both cursors; with one, the entry stays empty and only the value at that
        // cursor is filled in.
        if (r.cursor1 && r.cursor2) r.span[i] = spanStatistics(recording_, *r.cursor1, *r.cursor2, i, q);
    }
    QString text = readoutText(r, inputs_, units_, tenBit_);
    const QStringList fits = fitTexts();
    if (!fits.isEmpty()) text += QStringLiteral("\n") + fits.join(QStringLiteral("\n"));
    readout_->setText(text);
}

} // namespace tovk
