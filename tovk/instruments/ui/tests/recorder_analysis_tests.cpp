// What the recorders add to understand a measurement, driven as a user
// would: the wheel, clicks and keys on the plot, the readout, the table,
// kept runs and fits.

#include "tovk/instruments/plot_geometry.h"
#include "tovk/instruments/ui/chart_inspector.h"
#include "tovk/instruments/ui/export_dialog.h"
#include "tovk/instruments/ui/input_logger.h"
#include "tovk/instruments/ui/measurement_opener.h"
#include "tovk/instruments/ui/plot_area.h"
#include "tovk/instruments/ui/recorder_analysis.h"
#include "tovk/instruments/ui/tests/instrument_bench.h"
#include "tovk/instruments/ui/time_recorder.h"
#include "tovk/instruments/ui/xy_recorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QWheelEvent>
#include <QtTest>

#include <fstream>

using namespace tovk;
using tovk::testing::Bench;

namespace {

// Finds a child widget by object name and type, at whatever depth it sits in the dialog. The
// result is null when no child has both, which loggerKeepsRunsAndReopensThem uses to show that the
// logger has no fit box; elsewhere the result is used straight away, so a renamed control crashes
// the test.
template <typename T>
T* named(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

bool anyPixelIn(const QImage& image, QRect rect, QColor colour)
{
    // Clipped first, so that a box reaching over the picture's edge asks for no pixel outside it.
    // A box wholly outside becomes empty, the loops do not run and the answer is false.
    rect &= image.rect();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

// Turns the mouse wheel over a point of the widget; positive notches turn it away from the user,
// which zooms in here.
void wheel(QWidget* widget, QPoint at, int notches)
{
    // Qt counts a wheel's turn in eighths of a degree, and a usual notch is 15 degrees, so 3
    // notches give 3 * 120 = 360.
    QWheelEvent event(at, widget->mapToGlobal(at), {}, QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent and not posted: the widget has handled the turn when this returns, so the caller can
    // check the view at once.
    QApplication::sendEvent(widget, &event);
}

// A time recorder on the scripted Kubel with input A as `a` says, a
// single run of 10 s, started and ticked every 100 ms for `ms`. Reading
// the four inputs takes the wire time (`readMs`), so the samples lie at
// readMs + 100 k.
struct RecordedSweep {
    Bench bench{true};
    // Declared after the bench and so destroyed before it: the recorder works on the bench's
    // context.
    std::unique_ptr<TimeRecorder> recorder;

    explicit RecordedSweep(
        std::uint32_t ms, std::function<int(std::uint32_t)> a = [](std::uint32_t) { return 51; })
    {
        // The remembered state says that a sweep was running, so the new recorder posts itself a
        // Start. Both this and the first input level must be set before it is built.
        bench.memory.timeRecorder.started = true;
        bench.kubel.analog[1] = a(0);
        recorder = std::make_unique<TimeRecorder>(*bench.ctx, nullptr);
        QCoreApplication::processEvents(); // the posted Start
        // The first sample lies at the time its own reading took, 8 ms in the values these tests
        // expect. front() needs that sample, so the posted Start must have run before.
        readMs = recorder->recording().samples().front().ms;
        // Adds ms / 100 samples to the first one: 2000 gives 21 samples, 0 leaves just the first.
        // The function is asked for round times, so a(1000) is the value of the sample at 1008 ms.
        for (std::uint32_t t = 100; t <= ms; t += 100) advance(a(t));
    }
    // Takes one more sample with input A at the raw value given. The argument is a level, not a
    // time: advance(200) also goes on by 100 ms.
    void advance(int raw)
    {
        bench.kubel.analog[1] = raw;
        // Reading the inputs in tick() moves the clock on by readMs itself. With readMs = 8, 92 ms
        // pass here and 8 ms in the tick, which keeps the samples exactly 100 ms apart.
        bench.clock.advance(100 - readMs);
        recorder->tick();
    }
    // Stays 0 until the constructor has seen the first sample; advance() relies on the measured
    // value.
    std::uint32_t readMs = 0;
    PlotArea* plot() const { return recorder->plot(); }
    ChartInspector& inspector() const { return recorder->analysis().inspector(); }
    QString readout() const { return named<QLabel>(recorder.get(), "cursorReadout")->text(); }
    // The plot's x for a time of the 10 s sweep.
    int xOf(double ms) const { return int(ms * plot()->right() / 10000.0 + 0.5); }
};

} // namespace

// Qt Test runs each private slot as a test of its own. Each builds its own bench and recorder, so
// no test needs another to have run before. A failed QVERIFY or QCOMPARE leaves the slot at that
// line.
class RecorderAnalysisTests : public QObject {
    Q_OBJECT

private slots:
    void unusedTheRecorderShowsItsKeptPicture();
    void wheelKeysAndDraggedRectangleZoomAndPan();
    void zoomedViewFollowsTheNewestSamplesOnlyWhenItShowsThem();
    void cursorsReadOffValuesAndTheSpanBetween();
    void tableIsTiedToCursorOneAndCopiesAsTabSeparatedText();
    void keptRunsAreNamedRenamedAndShownUnderTheSweep();
    void fitsBetweenTheCursorsShowTheirFormula();
    void newControlsHaveNamesAndAreInTheFocusOrder();
    void withEverythingShownTheRecorderFitsAClassroomScreen();
    void exportedMeasurementReopensInItsRecorderAndWritesTheSameBytes();
    void aFileThatIsNoMeasurementGetsAMessage();
    void sensorUnitsAreSetInTheirDialogAndKeptInTheSettingsFile();
    void aSweepStartsWhenTheInputCrossesTheLevel();
    void xySheetZoomsOnBothAxesAndItsCursorsStandOnPoints();
    void loggerCursorsReadTheLevelsAndCountTheChanges();
    void theExportDialogStreamsUnitsAndRuns();
    void loggerKeepsRunsAndReopensThem();
    void enterInTheAddedControlsKeepsTheRecorderAndItsMeasurement();
};

void RecorderAnalysisTests::unusedTheRecorderShowsItsKeptPicture()
{
    RecordedSweep sweep(2000);
    QVERIFY(!sweep.plot()->hasViewPainter());
    // With no view painter set, what the plot shows must be the kept picture pixel for pixel.
    QCOMPARE(sweep.plot()->rendered(), sweep.plot()->image());
    QVERIFY(!named<QTableView>(sweep.recorder.get(), "recordingTable")->isVisible());
    QVERIFY(!named<QCheckBox>(sweep.recorder.get(), "keepRuns")->isChecked());
}

void RecorderAnalysisTests::wheelKeysAndDraggedRectangleZoomAndPan()
{
    RecordedSweep sweep(2000);
    ChartInspector& in = sweep.inspector();
    QCOMPARE(in.view().x(), (AxisSpan{0, 10000}));

    // The wheel zooms about the time under the mouse.
    const int x = sweep.xOf(2500);
    wheel(sweep.plot(), QPoint(x, 100), 3);
    const AxisSpan zoomed = in.view().x();
    QVERIFY(zoomed.width() < 6000);
    // The mouse stands on a whole pixel, so the time under it is 2500 ms only to within the
    // rounding; hence a tolerance and no exact comparison.
    QVERIFY(std::abs(in.xAt(x) - 2500) < 30);
    QVERIFY(sweep.plot()->hasViewPainter());

    // Keys on the plot: "+" in, "-" out, arrows along, "0" all.
    sweep.plot()->setFocus();
    QTest::keyClick(sweep.plot(), Qt::Key_Plus);
    QVERIFY(in.view().x().width() < zoomed.width());
    QTest::keyClick(sweep.plot(), Qt::Key_Minus);
    // "-" must undo "+" exactly; the tiny tolerance is for the floating-point arithmetic.
    QVERIFY(std::abs(in.view().x().width() - zoomed.width()) < 1e-6);
    const double low = in.view().x().low;
    QTest::keyClick(sweep.plot(), Qt::Key_Right);
    // An arrow moves the view by a tenth of its own width: a view 5000 ms wide would go on by 500
    // ms. So the step shrinks as the view is zoomed in.
    QVERIFY(std::abs(in.view().x().low - (low + zoomed.width() / 10)) < 1e-6);
    QTest::keyClick(sweep.plot(), Qt::Key_0);
    QCOMPARE(in.view().x(), (AxisSpan{0, 10000}));
    QVERIFY2(!sweep.plot()->hasViewPainter(), "back to the kept picture");

    // A dragged rectangle zooms to the times it spans; a right drag pans.
    QTest::mousePress(sweep.plot(), Qt::LeftButton, {}, QPoint(sweep.xOf(1000), 50));
    QTest::mouseMove(sweep.plot(), QPoint(sweep.xOf(2000), 150));
    QTest::mouseRelease(sweep.plot(), Qt::LeftButton, {}, QPoint(sweep.xOf(2000), 150));
    QVERIFY(std::abs(in.view().x().low - 1000) < 25);
    QVERIFY(std::abs(in.view().x().high - 2000) < 25);
    // Cursor 1 is set by a click with the same button, so press and release at different places
    // must count as a drag alone.
    QVERIFY2(!in.cursor(0), "a drag sets no cursor");
    const AxisSpan before = in.view().x();
    QTest::mousePress(sweep.plot(), Qt::RightButton, {}, QPoint(300, 50));
    QTest::mouseMove(sweep.plot(), QPoint(200, 50));
    QTest::mouseRelease(sweep.plot(), Qt::RightButton, {}, QPoint(200, 50));
    // The mouse goes 100 pixels to the left and takes the picture with it, so later times come
    // into view: the lower end rises while the width stays.
    QVERIFY(in.view().x().low > before.low);
    QVERIFY(std::abs(in.view().x().width() - before.width()) < 1e-6);

    // "Alles zeigen" as a button.
    named<QPushButton>(sweep.recorder.get(), "showAll")->click();
    QCOMPARE(in.view().x(), (AxisSpan{0, 10000}));
}

void RecorderAnalysisTests::zoomedViewFollowsTheNewestSamplesOnlyWhenItShowsThem()
{
    RecordedSweep sweep(2000);
    ChartInspector& in = sweep.inspector();
    // The newest sample, at 2008 ms, lies within 1000 to 2500 ms, so this view is one that
    // follows.
    in.view().zoomToX({1000, 2500});
    for (int i = 0; i < 10; ++i) sweep.advance(60); // on to 3 s
    const double newest = sweep.recorder->recording().samples().back().ms;
    // Following keeps the width of 1500 ms and puts the newest sample at the right edge: with it
    // at 3008 ms the view is 1508 to 3008 ms.
    QCOMPARE(in.view().x(), (AxisSpan{newest - 1500, newest}));
    // 21 samples from the 2000 ms of the fixture and 10 more.
    QCOMPARE(sweep.recorder->recording().samples().size(), 31u); // the sweep goes on while zoomed
    // Now the newest sample, at 3008 ms, is far to the right of the view. Five more samples must
    // not move it, or a user looking at an earlier stretch would lose it.
    in.view().zoomToX({0, 1000});
    for (int i = 0; i < 5; ++i) sweep.advance(60);
    QCOMPARE(in.view().x(), (AxisSpan{0, 1000}));
}

void RecorderAnalysisTests::cursorsReadOffValuesAndTheSpanBetween()
{
    // A rises by 1 per 100 ms from 51 (0,500 V).
    RecordedSweep sweep(4000, [](std::uint32_t t) { return 51 + int(t / 100); });
    QTest::mouseClick(sweep.plot(), Qt::LeftButton, {}, QPoint(sweep.xOf(1000), 100));
    // The click at 1000 ms goes to the nearest sample, the one at 1008 ms. Its raw value is 51 +
    // 10 = 61, and 61 * 2.5 / 255 = 0.598 V.
    QCOMPARE(sweep.readout(), QStringLiteral("Cursor 1: t = 1,008 s   A = 0,598 V (61)"));
    QTest::mouseClick(sweep.plot(), Qt::LeftButton, Qt::ControlModifier, QPoint(sweep.xOf(3000), 100));
    // Between raw 61 and 81 lie 20 steps, 20 * 2.5 / 255 = 0.196 V, over 2 s: 0.09804 V/s. The
    // mean is that of raw 71, 0.696 V. Both end samples count, hence 21 values and not 20.
    QCOMPARE(sweep.readout(), QStringLiteral("Cursor 1: t = 1,008 s   A = 0,598 V (61)\n"
                                             "Cursor 2: t = 3,008 s   A = 0,794 V (81)\n"
                                             "Δt = 2,000 s\n"
                                             "A: ΔU = 0,196 V   Steigung = 0,09804 V/s   Min = 0,598 V   "
                                             "Max = 0,794 V   Mittel = 0,696 V (21 Werte)"));
    // The plot draws both cursors: white columns where they stand.
    const QImage shown = sweep.plot()->rendered();
    // The cursors stand at 1008 and 3008 ms, while these columns are worked out for 1000 and 3000
    // ms; the check relies on 8 ms not moving the line off the pixel.
    QCOMPARE(shown.pixelColor(sweep.xOf(1000), 150), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(sweep.xOf(3000), 150 + 1), QColor(Qt::white));

    // Keys: "1" picks cursor 1, "." moves it one sample on, Entf clears.
    sweep.plot()->setFocus();
    // The cursor to be moved has to be picked, as both are set and "." and "," move just one.
    QTest::keyClick(sweep.plot(), Qt::Key_1);
    QTest::keyClick(sweep.plot(), Qt::Key_Period);
    QCOMPARE(*sweep.inspector().cursor(0), 1108.0);
    QTest::keyClick(sweep.plot(), Qt::Key_Comma);
    QTest::keyClick(sweep.plot(), Qt::Key_Comma);
    // Two steps back from 1108 ms, over 1008 to 908 ms: the cursor goes from sample to sample and
    // not by pixels.
    QCOMPARE(*sweep.inspector().cursor(0), 908.0);
    QTest::keyClick(sweep.plot(), Qt::Key_Delete);
    // One Entf takes away both cursors, whichever was picked, and the readout goes back to its
    // hint.
    QVERIFY(!sweep.inspector().cursor(0) && !sweep.inspector().cursor(1));
    QVERIFY(sweep.readout().startsWith(QStringLiteral("Klick ins Diagramm")));
}

void RecorderAnalysisTests::tableIsTiedToCursorOneAndCopiesAsTabSeparatedText()
{
    // Raw A is ten times the number of the row, so each row can be told by its value: row 3 is 30,
    // at 308 ms.
    RecordedSweep sweep(1000, [](std::uint32_t t) { return int(t / 10); });
    auto* show = named<QPushButton>(sweep.recorder.get(), "showTable");
    auto* table = named<QTableView>(sweep.recorder.get(), "recordingTable");
    // isVisible() is true only if the window around the table is shown too, so the recorder must
    // be shown first.
    sweep.recorder->show();
    show->click();
    QVERIFY(table->isVisible());
    // The first sample and the ten after it. The columns are the time, the voltage and the raw
    // value.
    QCOMPARE(table->model()->rowCount(), 11);
    QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("A [V]"));
    QCOMPARE(table->model()->index(3, 0).data().toString(), QStringLiteral("0,308"));
    QCOMPARE(table->model()->index(3, 2).data().toString(), QStringLiteral("30"));

    // New samples arrive as rows.
    sweep.advance(200);
    QCOMPARE(table->model()->rowCount(), 12);

    // A row chosen sets cursor 1; a cursor set on the plot chooses its row.
    table->selectRow(5);
    // Row 5 is the sample at 8 + 5 * 100 = 508 ms.
    QCOMPARE(*sweep.inspector().cursor(0), 508.0);
    QTest::mouseClick(sweep.plot(), Qt::LeftButton, {}, QPoint(sweep.xOf(800), 100));
    // The click at 800 ms takes the sample at 808 ms, which is row 8. So the tie between table and
    // cursor holds in both directions.
    QCOMPARE(table->currentIndex().row(), 8);

    table->selectRow(2);
    // Adds row 3 to the chosen row 2; a second selectRow() would replace the choice, and one row
    // would be copied.
    table->selectionModel()->select(table->model()->index(3, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    // The copy has the headings, tabs between cells, CR LF after each row and decimal commas as in
    // the table: raw 20 is 20 * 2.5 / 255 = 0.196 V.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Zeit [s]\tA [V]\tA [roh]\r\n0,208\t0,196\t20\r\n0,308\t0,294\t30\r\n"));

    // A new sweep empties the table with the recording.
    control<QRadioButton>(sweep.recorder.get(), 103)->click();
    // The one row left is the first sample of the new sweep. The old row 5 must give no data, so
    // that nothing of the cleared recording is shown.
    QCOMPARE(table->model()->rowCount(), 1);
    QVERIFY(!table->model()->index(5, 0).data().isValid());
}

void RecorderAnalysisTests::keptRunsAreNamedRenamedAndShownUnderTheSweep()
{
    RecordedSweep sweep(1000);
    named<QCheckBox>(sweep.recorder.get(), "keepRuns")->setChecked(true);
    auto* start = control<QRadioButton>(sweep.recorder.get(), 103);
    start->click(); // a new sweep: the old one stays as a run
    QVERIFY(sweep.recorder->recording().samples().size() <= 1u);
    for (int i = 0; i < 5; ++i) sweep.advance(200);
    // In spite of the variable's name this is no count but the recording's generation, the number
    // by which its samples are found again once they have moved into a run. It must be read before
    // Start, which begins another recording.
    const std::uint64_t sweepSamples = sweep.recorder->recording().generation();
    start->click();
    auto* runs = named<QListWidget>(sweep.recorder.get(), "runList");
    QCOMPARE(runs->count(), 2);
    QCOMPARE(runs->item(0)->text(), QStringLiteral("Lauf 1"));
    QCOMPARE(runs->item(1)->text(), QStringLiteral("Lauf 2"));
    const RunList& kept = sweep.recorder->analysis().runs();
    // The whole first sweep, its first sample and ten more, and not what came after Start.
    QCOMPARE(kept[0].recording->size(), 11u);
    // An export that was copying the sweep finds its samples in the run.
    QCOMPARE(sweep.recorder->exportData().keptRun(sweepSamples), kept[1].recording);
    QVERIFY2(sweep.plot()->hasViewPainter(), "runs are drawn under the sweep");

    // Setting the item's text stands for the user's edit in the list. The run itself must take the
    // new name, since kept refers to the recorder's own runs.
    runs->item(1)->setText(QStringLiteral("warm"));
    QCOMPARE(QString::fromStdString(kept[1].name), QStringLiteral("warm"));
    // Names must differ, so the refused name has to be put back in the list as well, or the list
    // and the run would disagree.
    runs->item(0)->setText(QStringLiteral("warm")); // taken: the old name stays
    QCOMPARE(runs->item(0)->text(), QStringLiteral("Lauf 1"));
    runs->item(0)->setCheckState(Qt::Unchecked);
    // A run with its tick removed is hidden but stays in the list.
    QVERIFY(!kept[0].shown);

    runs->setCurrentRow(0);
    // Deletes the run of the current row. The one below moves up, so "warm" is now row 0.
    named<QPushButton>(sweep.recorder.get(), "deleteRun")->click();
    QCOMPARE(runs->count(), 1);
    QCOMPARE(runs->item(0)->text(), QStringLiteral("warm"));

    // Without "Läufe behalten", Start clears as before.
    named<QCheckBox>(sweep.recorder.get(), "keepRuns")->setChecked(false);
    // Gives the sweep something to lose: Start now drops it, and the list stays at the one run
    // left.
    sweep.advance(100);
    start->click();
    QCOMPARE(runs->count(), 1);
}

void RecorderAnalysisTests::fitsBetweenTheCursorsShowTheirFormula()
{
    RecordedSweep sweep(4000, [](std::uint32_t t) { return 20 + int(t / 50); }); // 2 per 100 ms
    sweep.inspector().setCursor(0, 1000);
    sweep.inspector().setCursor(1, 3000);
    auto* fit = named<QComboBox>(sweep.recorder.get(), "fitKind");
    fit->setCurrentIndex(1);
    const auto& line = sweep.recorder->analysis().lineFits()[0];
    QVERIFY(line);
    // 2 raw steps per 100 ms are 20 a second, and a step is 2.5 / 255 V, so the slope is 0.1961
    // V/s. Index 0 is input A.
    QVERIFY(std::abs(line->slope - 20 * 2.5 / 255) < 1e-9); // 20 raw steps a second
    // The offset is not the 0.1961 V of raw 20, as that was read at 8 ms. Carried back to t = 0
    // the line is at raw 20 - 20 * 0.008 = 19.84, which is 0.1945 V.
    QVERIFY(sweep.readout().endsWith(QStringLiteral("Gerade A: U(t) = 0,1961 V/s · t + 0,1945 V   R² = 1,0000")));
    fit->setCurrentIndex(2);
    // When the chosen curve cannot be fitted, the readout says so; no formula is left over from
    // the line.
    QVERIFY2(sweep.readout().endsWith(QStringLiteral("A: keine Anpassung möglich")),
             "a straight line is no exponential");
    QVERIFY(sweep.plot()->hasViewPainter());
}

void RecorderAnalysisTests::newControlsHaveNamesAndAreInTheFocusOrder()
{
    RecordedSweep sweep(100);
    sweep.recorder->show();
    // The walk below leaves out hidden widgets, so the table must be open to be found in it.
    named<QPushButton>(sweep.recorder.get(), "showTable")->click();
    QStringList chain;
    QWidget* first = sweep.recorder->nextInFocusChain();
    // The focus chain is a ring, so the walk ends where the next widget would be the first again;
    // a test for null alone would not end it.
    for (QWidget* w = first; w; w = w->nextInFocusChain()) {
        // Keeps what a user reaches with the Tab key while the recorder is shown. isVisibleTo()
        // asks whether a widget would be visible in the recorder, not whether it is on the screen
        // now.
        if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(sweep.recorder.get())) chain << w->objectName();
        if (w->nextInFocusChain() == first) break;
    }
    for (const char* name : {"101", "showAll", "showTable", "fitKind", "keepRuns", "cursorReadout", "runList",
                             "deleteRun", "recordingTable"})
        QVERIFY2(chain.contains(QString::fromLatin1(name)), name);
    QVERIFY(chain.indexOf(QStringLiteral("101")) < chain.indexOf(QStringLiteral("showAll")));
    QVERIFY(!sweep.plot()->accessibleName().isEmpty());
    QVERIFY(!named<QLabel>(sweep.recorder.get(), "cursorReadout")->accessibleName().isEmpty());
}

void RecorderAnalysisTests::withEverythingShownTheRecorderFitsAClassroomScreen()
{
    // Two inputs with fits: the readout's longest text; a run; the table.
    RecordedSweep sweep(4000, [](std::uint32_t t) { return 20 + int(t / 50); });
    // Switches on the second input, so that the readout has a line of values and a fit for each of
    // two inputs.
    control<QCheckBox>(sweep.recorder.get(), 109)->setChecked(true);
    named<QCheckBox>(sweep.recorder.get(), "keepRuns")->setChecked(true);
    control<QRadioButton>(sweep.recorder.get(), 103)->click();
    // 40 samples reach 4 s, so both cursors, at 1 s and 3 s, have data around them and the fit is
    // made.
    for (int i = 0; i < 40; ++i) sweep.advance(30 + i);
    sweep.inspector().setCursor(0, 1000);
    sweep.inspector().setCursor(1, 3000);
    named<QComboBox>(sweep.recorder.get(), "fitKind")->setCurrentIndex(1);
    named<QPushButton>(sweep.recorder.get(), "showTable")->click();
    sweep.recorder->show();
    // Taken while table, run, cursors and fits are all shown, as the recorder's size is then at
    // its largest here.
    const QSize size = sweep.recorder->sizeHint();
    // Grown by the table near the screen's right edge, it moves back.
    const QRect free = sweep.recorder->screen()->availableGeometry();
    // Starts 300 pixels from the right edge. The table, open since before, is then closed and
    // opened again, since it is the opening that makes the window grow and move back.
    sweep.recorder->move(free.right() - 300, free.top());
    named<QPushButton>(sweep.recorder.get(), "showTable")->click();
    named<QPushButton>(sweep.recorder.get(), "showTable")->click();
    QCoreApplication::processEvents();
    // Either the right edge fits, or the window is too wide for the screen and stands at its left
    // edge.
    QVERIFY(sweep.recorder->frameGeometry().right() <= free.right() ||
            sweep.recorder->frameGeometry().left() == free.left());
    // 1024 x 768 less a title bar and a panel.
    QVERIFY2(size.width() <= 1024 && size.height() <= 720,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

void RecorderAnalysisTests::exportedMeasurementReopensInItsRecorderAndWritesTheSameBytes()
{
    // Two runs, input A as a temperature, a line fitted to the second.
    RecordedSweep sweep(1000, [](std::uint32_t t) { return 40 + int(t / 100); });
    {
        // The inner block closes the file, so its text is written out before the new recorder
        // reads the settings.
        std::ofstream ini(sweep.bench.settings.settingsFile, std::ios::binary);
        // The degree sign is one byte in this file. The literal is split after it because C is a
        // hex digit too and would otherwise be read as part of the escape.
        ini << "[Sensoren]\r\nNameA=Temperatur\r\nEinheitA=\xB0"
               "C\r\nFaktorA=40\r\nVersatzA=-10\r\n";
    }
    // Takes the old recorder away before the next one is built; with the assignment below alone,
    // both would exist for a moment. The new one picks up the sensor just written.
    sweep.recorder = nullptr;
    sweep.recorder = std::make_unique<TimeRecorder>(*sweep.bench.ctx, nullptr);
    QCoreApplication::processEvents();
    for (int i = 0; i < 10; ++i) sweep.advance(50 + i);
    named<QCheckBox>(sweep.recorder.get(), "keepRuns")->setChecked(true);
    control<QRadioButton>(sweep.recorder.get(), 103)->click();
    for (int i = 0; i < 10; ++i) sweep.advance(90 - 3 * i);
    // From 208 to 808 ms the samples fall by 3 each, from raw 87 to 69. The first sample is left
    // out: it was taken at the click on Start, with the input still at 59, and is not on the line.
    sweep.inspector().setCursor(0, 208);
    sweep.inspector().setCursor(1, 808);
    named<QComboBox>(sweep.recorder.get(), "fitKind")->setCurrentIndex(1);
    const RecorderExport what = sweep.recorder->exportData();
    QVERIFY(what.measurement);
    const std::string written = measurementCsv(what.measurement());
    QVERIFY(written.find("Sensor,A,Temperatur,°C,40,-10\r\n") != std::string::npos);
    // The current recording is written as the last run, after the kept one. The fit names its run,
    // its input and the cursor times in seconds, with decimal points in the file.
    QVERIFY(written.find("Lauf,Lauf 1\r\nLauf,Lauf 2\r\nGerade,Lauf 2,A,0.208,0.808,") != std::string::npos);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("messung.csv"));
    std::ofstream(path.toStdString(), std::ios::binary) << written;

    std::string rewritten;
    QString readout;
    int runs = -1;
    // Stands in for the dialog's own event loop and looks at the recorder while it is open. What
    // it returns comes back from openMeasurementFile, so 1 there shows that a TimeRecorder was
    // opened.
    sweep.bench.ctx->runModal = [&](QDialog& dialog) {
        QCoreApplication::processEvents(); // the measurement is shown once the dialog runs
        auto* reopened = qobject_cast<TimeRecorder*>(&dialog);
        if (!reopened) return 0;
        runs = named<QListWidget>(reopened, "runList")->count();
        readout = named<QLabel>(reopened, "cursorReadout")->text();
        rewritten = measurementCsv(reopened->exportData().measurement());
        return 1;
    };
    QCOMPARE(openMeasurementFile(*sweep.bench.ctx, nullptr, path), 1);
    QCOMPARE(runs, 1); // the last run is the current recording again
    QVERIFY2(readout.contains(QStringLiteral("Gerade A: U(t) = ")), qPrintable(readout));
    QVERIFY2(readout.contains(QStringLiteral("°C")), qPrintable(readout));
    // The same bytes mean that nothing was lost on the way: the units, the run names, the fit with
    // its cursors and the samples.
    QCOMPARE(rewritten, written);

    // The exported picture of that recorder: the unit and the runs in the
    // legend, the vertical axis in °C, the time axis of the zoomed view.
    sweep.inspector().view().zoomToX({200, 700});
    const ExportPicture picture = sweep.recorder->exportData().drawing;
    QStringList legend;
    for (const LegendEntry& entry : picture.legend) legend << entry.text;
    QCOMPARE(legend, (QStringList{QStringLiteral("A-Eingang (A: Temperatur [°C])"),
                                  QStringLiteral("Lauf 1 (gestrichelt)"), QStringLiteral("Lauf 2")}));
    QCOMPARE(picture.vertical.title, QStringLiteral("Temperatur in °C"));
    // The axis ends at the full 2.5 V, which the sensor turns into 40 * 2.5 - 10 = 90 °C.
    QCOMPARE(picture.vertical.ticks.back().text, QStringLiteral("90"));
    // The view begins at 200 ms, so the first tick reads 0.2 s and stands at the left edge.
    QCOMPARE(picture.horizontal.ticks.front().text, QStringLiteral("0,2"));
    QCOMPARE(picture.horizontal.ticks.front().at, 0);
}

void RecorderAnalysisTests::aFileThatIsNoMeasurementGetsAMessage()
{
    Bench bench(false);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("noten.csv"));
    std::ofstream(path.toStdString(), std::ios::binary) << "Name;Note\r\nAnna;2\r\n";
    bool opened = false;
    bench.ctx->runModal = [&](QDialog&) {
        opened = true;
        return 1;
    };
    // A file refused gives 0, and the message comes without a recorder being opened.
    QCOMPARE(openMeasurementFile(*bench.ctx, nullptr, path), 0);
    QVERIFY(!opened);
    QCOMPARE(bench.messages.texts().size(), 1u);
    QCOMPARE(QString::fromStdString(bench.messages.texts()[0]),
             QDir::toNativeSeparators(path) +
                 QStringLiteral(":\nDie Datei ist keine Messung von Tovik: Die Kopfzeile mit „Zeit [s]“ fehlt."));

    // A folder in place of a file must end the same way: one more message, and no dialog.
    QCOMPARE(openMeasurementFile(*bench.ctx, nullptr, folder.path()), 0);
    QCOMPARE(bench.messages.texts().size(), 2u);
    QVERIFY(!opened);

    // The recorder a file opens in.
    Measurement m;
    m.columns = CsvColumns::logicLevels();
    // Logic levels open in the logger and analog inputs in the time recorder. A head that names
    // the Koordinatenschreiber goes before that, as the columns of both analog recorders look
    // alike.
    QCOMPARE(recorderFor(m), MeasurementRecorder::Logger);
    m.columns = CsvColumns::analogInputs(0b0011);
    QCOMPARE(recorderFor(m), MeasurementRecorder::Time);
    m.head.recorder = "Koordinatenschreiber";
    QCOMPARE(recorderFor(m), MeasurementRecorder::Xy);
}

void RecorderAnalysisTests::sensorUnitsAreSetInTheirDialogAndKeptInTheSettingsFile()
{
    RecordedSweep sweep(1000, [](std::uint32_t) { return 153; }); // 1,500 V
    bool answered = false;
    sweep.bench.ctx->runModal = [&](QDialog& dialog) {
        if (dialog.objectName() != QStringLiteral("sensorDialog")) return 0;
        named<QLineEdit>(&dialog, "nameA")->setText(QStringLiteral("Temperatur"));
        named<QLineEdit>(&dialog, "unitA")->setText(QStringLiteral("°C"));
        named<QDoubleSpinBox>(&dialog, "point1")->setValue(0.5);
        named<QDoubleSpinBox>(&dialog, "point2")->setValue(0);
        named<QDoubleSpinBox>(&dialog, "point3")->setValue(2.5);
        named<QDoubleSpinBox>(&dialog, "point4")->setValue(100);
        // Through (0.5 V, 0) and (2.5 V, 100) the factor is 100 / 2 = 50 and the offset 0 - 50 *
        // 0.5 = -25. The result goes into a flag that is checked once the dialog has closed.
        named<QPushButton>(&dialog, "computeFromPoints")->click();
        answered = std::abs(named<QDoubleSpinBox>(&dialog, "factorA")->value() - 50) < 1e-9 &&
                   std::abs(named<QDoubleSpinBox>(&dialog, "offsetA")->value() + 25) < 1e-9;
        return int(QDialog::Accepted);
    };
    named<QPushButton>(sweep.recorder.get(), "sensors")->click();
    QVERIFY(answered);
    QCOMPARE(readSensorUnits(sweep.bench.settings.settingsFile)[0].unit, std::string("°C"));
    sweep.inspector().setCursor(0, 508);
    // The new units hold at once for samples already taken: raw 153 is 1.5 V, and 50 * 1.5 - 25 =
    // 50 °C.
    QCOMPARE(sweep.readout(), QStringLiteral("Cursor 1: t = 0,508 s   A = 50 °C (153)"));
    auto* table = named<QTableView>(sweep.recorder.get(), "recordingTable");
    QCOMPARE(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("A: Temperatur [°C]"));
    QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("50"));

    // Two points at one voltage give a message and change nothing.
    sweep.bench.ctx->runModal = [&](QDialog& dialog) {
        named<QDoubleSpinBox>(&dialog, "point1")->setValue(0.5);
        // Equal voltages would mean a division by zero for the factor.
        named<QDoubleSpinBox>(&dialog, "point3")->setValue(0.5);
        named<QPushButton>(&dialog, "computeFromPoints")->click();
        return int(QDialog::Rejected);
    };
    named<QPushButton>(sweep.recorder.get(), "sensors")->click();
    QCOMPARE(sweep.bench.messages.texts(),
             std::vector<std::string>{"Die beiden Messpunkte brauchen verschiedene Spannungen."});
    // The file still has the factor from the first dialog.
    QCOMPARE(readSensorUnits(sweep.bench.settings.settingsFile)[0].factor, 50.0);
}

void RecorderAnalysisTests::aSweepStartsWhenTheInputCrossesTheLevel()
{
    // Just the first sample: the condition is set by hand below, before a new sweep.
    RecordedSweep sweep(0);
    TimeRecorder& recorder = *sweep.recorder;
    named<QCheckBox>(&recorder, "conditionOn")->setChecked(true);
    named<QDoubleSpinBox>(&recorder, "conditionLevel")->setValue(1.0); // raw 102
    named<QDoubleSpinBox>(&recorder, "conditionBefore")->setValue(0.3);
    // Below the level before Start, so that the input has something to cross: raw 102 is 102 * 2.5
    // / 255 = 1.0 V.
    sweep.bench.kubel.analog[1] = 50;
    control<QRadioButton>(&recorder, 103)->click();
    QVERIFY(recorder.waitsForCondition());
    QCOMPARE(sweep.readout(), QStringLiteral("Warten auf die Startbedingung ..."));
    const QImage empty = sweep.plot()->image();
    // Raw 50 to 57 stay below 102. These samples begin no sweep, but the latest of them are needed
    // for the stretch before it.
    for (int i = 0; i < 8; ++i) sweep.advance(50 + i);
    QVERIFY(recorder.waitsForCondition());
    QCOMPARE(sweep.plot()->image(), empty); // nothing is drawn while it waits
    QCOMPARE(recorder.sweepPosition(), 0);

    sweep.advance(130); // crosses 1,0 V: t = 0
    QVERIFY(!recorder.waitsForCondition());
    const Recording& r = recorder.recording();
    // timeOf() counts from the sample that crossed the level, so samples before it have negative
    // times.
    QCOMPARE(r.timeOf(r.samples().back()), std::int64_t(0));
    QCOMPARE(r.samples().back().analog[0], 130);
    QCOMPARE(r.timeOf(r.samples().front()), std::int64_t(-300)); // the stretch before it
    // The 0.3 s before the start hold the samples at -300, -200 and -100 ms; the one at 0 is the
    // fourth.
    QCOMPARE(r.size(), 4u);
    for (int i = 0; i < 10; ++i) sweep.advance(130);
    QCOMPARE(r.timeOf(r.samples().back()), std::int64_t(1000));
    QCOMPARE(recorder.sweepPosition(), sweep.xOf(1000)); // the sweep began at the trigger

    // Falling: an input already below the level waits until it was above.
    named<QComboBox>(&recorder, "conditionEdge")->setCurrentIndex(1);
    // Raw 20 is below 102 from the start. Without a sample above the level first, "falling" would
    // otherwise begin at once.
    sweep.bench.kubel.analog[1] = 20;
    control<QRadioButton>(&recorder, 103)->click();
    sweep.advance(20);
    QVERIFY(recorder.waitsForCondition());
    // The order matters: 200 puts the input above the level, and then 90 is the crossing
    // downwards.
    sweep.advance(200);
    sweep.advance(90);
    QVERIFY(!recorder.waitsForCondition());
}

void RecorderAnalysisTests::xySheetZoomsOnBothAxesAndItsCursorsStandOnPoints()
{
    Bench bench(true);
    XyRecorder xy(*bench.ctx, nullptr);
    // A diagonal from (0, 0) to (250, 250) in steps of 10.
    for (int v = 0; v <= 250; v += 10) {
        // analog[1] is input A and analog[2] input B; in a sample they are numbered from 0. A
        // gives the horizontal axis and B the vertical.
        bench.kubel.analog[1] = v;
        bench.kubel.analog[2] = v;
        bench.clock.advance(100);
        xy.tick();
    }
    ChartInspector& in = xy.analysis().inspector();
    const int right = xy.sheet()->right(), bottom = xy.sheet()->bottom();
    // Pixel rows count downwards, so three quarters down is a quarter up: the mouse stands near
    // (64, 64). Zooming about it must keep 64 in view on both axes, which the lower ends show.
    wheel(xy.sheet(), QPoint(right / 4, bottom * 3 / 4), 3);
    QVERIFY(in.view().x().width() < 200 && in.view().y().width() < 200);
    QVERIFY(in.view().x().low < 64 && in.view().y().low < 64);
    QVERIFY(xy.sheet()->hasViewPainter());

    // A click near the point (100, 100) sets cursor 1 on it, Ctrl+click
    // cursor 2 on (150, 150).
    QTest::mouseClick(xy.sheet(), Qt::LeftButton, {}, QPoint(int(in.pixelX(102)), int(in.pixelY(97))));
    QTest::mouseClick(xy.sheet(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(int(in.pixelX(150)), int(in.pixelY(152))));
    const QString readout = named<QLabel>(&xy, "cursorReadout")->text();
    // Raw 100 is 100 * 2.5 / 255 = 0.980 V, raw 150 is 1.471 V, and the 50 steps between are 0.490
    // V.
    QVERIFY2(readout.contains(QStringLiteral("A = 0,980 V (100)   B = 0,980 V (100)")), qPrintable(readout));
    QVERIFY2(readout.contains(QStringLiteral("A = 1,471 V (150)   B = 1,471 V (150)")), qPrintable(readout));
    QVERIFY2(readout.contains(QStringLiteral("A: ΔU = 0,490 V")), qPrintable(readout));

    named<QPushButton>(&xy, "showAll")->click();
    // The whole sheet spans the raw values 0 to 255 on both axes, not just the stretch that was
    // measured.
    QCOMPARE(in.view().x(), (AxisSpan{0, 255}));
    QCOMPARE(in.view().y(), (AxisSpan{0, 255}));

    // The trace drawn from the data, and a new point added to it.
    const QColor cyan(0, 255, 255);
    const auto traced = [&](int v) {
        const QImage shown = xy.sheet()->rendered();
        const QPoint at(int(in.pixelX(v)), int(in.pixelY(v)));
        // Looks at the pixels around the point too, as cutting pixelX and pixelY to whole numbers
        // can miss a thin line by one.
        return anyPixelIn(shown, QRect(at - QPoint(1, 1), QSize(3, 3)), cyan);
    };
    QVERIFY(traced(200));
    bench.kubel.analog[1] = 200;
    bench.kubel.analog[2] = 150;
    bench.clock.advance(100);
    xy.tick();
    // The pen goes from the last point (250, 250) to (200, 150), so the middle is (225, 200), away
    // from the diagonal drawn before.
    const double x = in.pixelX(225), y = in.pixelY(200); // the middle of the new line, off the cross-hair
    QVERIFY(anyPixelIn(xy.sheet()->rendered(), QRect(int(x) - 2, int(y) - 2, 5, 5), cyan));
}

void RecorderAnalysisTests::loggerCursorsReadTheLevelsAndCountTheChanges()
{
    Bench bench(true);
    bench.memory.logger.started = true;
    bench.memory.logger.timeIndex = 0; // "1 Sekunde"
    InputLogger logger(*bench.ctx, nullptr);
    QCoreApplication::processEvents();
    const int patterns[] = {0b0000, 0b0001, 0b0000, 0b0001, 0b0011, 0b0011};
    for (int p : patterns) {
        bench.kubel.inputs = p;
        bench.clock.advance(100);
        logger.tick();
    }
    ChartInspector& in = logger.analysis().inspector();
    const Recording& r = logger.recording();
    in.setCursor(0, double(r.timeOf(r.samples()[0])));
    // Sample 4 is the fifth pattern, 0011, the first with input 1 high.
    in.setCursor(1, double(r.timeOf(r.samples()[4])));
    const QString readout = named<QLabel>(&logger, "cursorReadout")->text();
    QVERIFY2(readout.contains(QStringLiteral("Eingang 0 = 0   Eingang 1 = 0")), qPrintable(readout));
    QVERIFY2(readout.contains(QStringLiteral("Eingang 0 = 1   Eingang 1 = 1")), qPrintable(readout));
    // Over samples 0 to 4 input 0 reads 0, 1, 0, 1, 1 and so changes three times; input 1 goes up
    // once; input 2 stays low.
    QVERIFY2(readout.contains(QStringLiteral("Wechsel:   Eingang 0: 3   Eingang 1: 1   Eingang 2: 0")),
             qPrintable(readout));
    // Drawn from the data, the lanes show input 0 high at the last sample.
    const QImage shown = logger.plot()->rendered();
    // One pixel left of the last sample, on the level line that leads to it: input 0 is high in
    // the last two patterns, so no edge is drawn there.
    const int x = int(in.pixelX(double(r.timeOf(r.samples()[5])))) - 1;
    // Rows count downwards, so the high level is kLoggerHigh pixels above the lane's base.
    const int high = laneBase(0, logger.laneBottom()) - kLoggerHigh;
    QCOMPARE(shown.pixelColor(x, high), InputLogger::traceColour());
}

void RecorderAnalysisTests::theExportDialogStreamsUnitsAndRuns()
{
    RecordedSweep sweep(500, [](std::uint32_t t) { return 60 + int(t / 100); });
    SensorUnits units;
    units[0] = {"Temperatur", "°C", 40, -10};
    QVERIFY(writeSensorUnits(sweep.bench.settings.settingsFile, units));
    sweep.recorder = nullptr;
    sweep.recorder = std::make_unique<TimeRecorder>(*sweep.bench.ctx, nullptr);
    QCoreApplication::processEvents();
    for (int i = 0; i < 5; ++i) sweep.advance(70 + i);
    control<QRadioButton>(sweep.recorder.get(), 102)->click();

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("messung.csv"));
    // What the export begins with: a running sweep goes on sampling while
    // the file is written.
    std::string expected;
    const auto saveThroughTheDialog = [&] {
        sweep.bench.ctx->runModal = [&](QDialog& dialog) {
            auto* exporter = qobject_cast<ExportDialog*>(&dialog);
            if (!exporter) return 2;
            // Answers the question for a file name in the dialog's place, so no file dialog waits
            // for a user.
            exporter->setFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return file; });
            MeasurementView m = sweep.recorder->exportData().measurement();
            // The separators depend on the format chosen in the dialog; without it the comparison
            // could fail on commas against semicolons.
            m.format = exporter->csvFormat();
            // Made just before the click on the save button, from the same samples that the export
            // begins with.
            expected = measurementCsv(m);
            exporter->findChild<QPushButton*>(QStringLiteral("saveCsv"))->click();
            return 1;
        };
        control<QPushButton>(sweep.recorder.get(), 3)->click();
        // Read as binary, so that the CR LF line ends are compared as they were written.
        std::ifstream in(file.toStdString(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // Units only: the streamed export, with the head.
    const std::string streamed = saveThroughTheDialog();
    // Either separator will do here, as the dialog's choice of format decides it; the comparison
    // after it is exact.
    QVERIFY(streamed.find("Sensor,A,Temperatur,°C,40,-10") != std::string::npos ||
            streamed.find("Sensor;A;Temperatur;°C;40;-10") != std::string::npos);
    QCOMPARE(streamed, expected);

    // With runs.
    named<QCheckBox>(sweep.recorder.get(), "keepRuns")->setChecked(true);
    control<QRadioButton>(sweep.recorder.get(), 103)->click();
    for (int i = 0; i < 3; ++i) sweep.advance(90);
    const std::string withRuns = saveThroughTheDialog();
    // The kept sweep is Lauf 1, and the current recording follows it as Lauf 2.
    QVERIFY(withRuns.find("Lauf 2") != std::string::npos);
    QCOMPARE(withRuns, expected);
}

void RecorderAnalysisTests::loggerKeepsRunsAndReopensThem()
{
    Bench bench(true);
    bench.memory.logger.started = true;
    auto logger = std::make_unique<InputLogger>(*bench.ctx, nullptr);
    QCoreApplication::processEvents();
    QVERIFY(!named<QComboBox>(logger.get(), "fitKind")); // no fits of logic levels
    named<QCheckBox>(logger.get(), "keepRuns")->setChecked(true);
    for (int pattern : {0b0001, 0b0011}) {
        bench.kubel.inputs = pattern;
        for (int i = 0; i < 3; ++i) {
            bench.clock.advance(100);
            logger->tick();
        }
        // Start keeps the three samples just taken as a run, so the loop leaves two runs and an
        // open third sweep.
        control<QRadioButton>(logger.get(), 103)->click(); // the next sweep keeps this one
    }
    // Gives the third sweep a sample of its own; it is then written as Lauf 3, after the two kept
    // runs.
    bench.kubel.inputs = 0b0111;
    bench.clock.advance(100);
    logger->tick();
    QCOMPARE(named<QListWidget>(logger.get(), "runList")->count(), 2);
    QVERIFY(logger->plot()->hasViewPainter());
    const std::string written = measurementCsv(logger->exportData().measurement());
    QVERIFY(written.find("Schreiber,Eingangs-Schreiber\r\nLauf,Lauf 1\r\nLauf,Lauf 2\r\nLauf,Lauf 3\r\n") !=
            std::string::npos);
    QVERIFY(written.find("Zeit [s],Lauf,Eingang 0,Eingang 1,Eingang 2,Eingang 3\r\n") != std::string::npos);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("logik.csv"));
    std::ofstream(path.toStdString(), std::ios::binary) << written;
    std::string rewritten;
    bench.ctx->runModal = [&](QDialog& dialog) {
        QCoreApplication::processEvents();
        auto* reopened = qobject_cast<InputLogger*>(&dialog);
        if (!reopened) return 0;
        rewritten = measurementCsv(reopened->exportData().measurement());
        return 1;
    };
    QCOMPARE(openMeasurementFile(*bench.ctx, nullptr, path), 1);
    QCOMPARE(rewritten, written);
}

// Enter in a choice box or number field that the analysis adds must not
// press OK: that would close the recorder and lose the measurement.
void RecorderAnalysisTests::enterInTheAddedControlsKeepsTheRecorderAndItsMeasurement()
{
    RecordedSweep sweep(1000);
    sweep.recorder->show();
    // A widget takes the keyboard focus reliably only in a window that is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(sweep.recorder.get()));
    for (const char* name : {"fitKind", "conditionInput", "conditionEdge", "conditionLevel", "conditionBefore"}) {
        // Found as a plain QWidget, since the list mixes choice boxes and number fields. Within
        // the loop this name hides the control<>() helper.
        auto* control = named<QWidget>(sweep.recorder.get(), name);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        QVERIFY2(sweep.recorder->isVisible(), name);
    }
    auto* level = named<QDoubleSpinBox>(sweep.recorder.get(), "conditionLevel");
    level->setFocus();
    // The typed text must replace the old number and not be put into it.
    level->selectAll();
    // The field reads the decimal comma, so "1,5" becomes 1.5. Key_Enter is the key of the number
    // pad, while the loop above tried Key_Return.
    QTest::keyClicks(level, QStringLiteral("1,5"));
    QTest::keyClick(level, Qt::Key_Enter);
    QCOMPARE(level->value(), 1.5); // the typed value is taken
    QVERIFY(sweep.recorder->isVisible());
}

// The class with Q_OBJECT stands in a .cpp, so the code that moc makes for it has to be included
// here; without it the test would not link.
QTEST_MAIN(RecorderAnalysisTests)
#include "recorder_analysis_tests.moc"
