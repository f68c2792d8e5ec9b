/*
 * Tests of the timeline window and of the parts that share its data, run against a clock set by
 * hand so that times and pixels can be compared exactly. The fixture records a short run by
 * calling the timeline's own methods, then opens a window on it at a known scale. The tests move
 * the cursor, press keys, select listing lines and click buttons, then read back texts, marked
 * moments and pixels. The later tests reach the timeline through a run dialog on a simulated link,
 * and through the recorder's marks painted into an image.
 */
#include "clock/clock.h"
#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/interpreter/interpreter.h"
#include "tovk/interpreter/timeline_csv.h"
#include "tovk/interpreter/ui/recorder_marks.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/interpreter/ui/timeline_lanes.h"
#include "tovk/interpreter/ui/timeline_window.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"
#include "tovk/testing/scratch_files.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tovk {
namespace {

using Lane = TimelineLanes::Lane;

// A loop that toggles output 0 and waits a second, twice; the second wait
// is stopped after half a second:
//   0 PROGRAMM at 0, 1 Wiederhole at 100, 2 Ausgang at 200 (on),
//   3 Warte at 300-1300, 4 Bis at 1400, 2 Ausgang at 1500 (off),
//   3 Warte at 1600, stopped at 2100.
class TimelineWindowTest : public ::testing::Test {
protected:
    TimelineWindowTest()
    {
        // start() has to come first, because the times of the run count from it. With the clock at
        // 5000 here, the Ausgang line begun at clock 5200 is recorded at 200.
        timeline.start(
            clock,
            {"PROGRAMM", " Wiederhole ", "\t Ausgang 0 = T", "\t Warte 1 Sekunden", " Bis Durchl\xE4ufe = 2", "ENDE."},
            0);
        line(0, 0, [] {});
        line(1, 100, [this] { timeline.pass(1); });
        line(2, 200, [this] { timeline.outputs(1); });
        wait(3, 300, 1000);
        line(4, 1400, [this] { timeline.pass(2); });
        line(2, 1500, [this] { timeline.outputs(0); });
        at(1600);
        // This line and its wait get no waitEnds() or lineEnds(). stopped() cuts them off at 2100,
        // so the wait shows 500 of its commanded 1000 ms.
        timeline.lineBegins(3);
        timeline.waitBegins(1000);
        at(2100);
        timeline.stopped();
        // The run is complete before the window is built, so the tests on this window need no
        // refresh().
        windowOwner = std::make_unique<RunTimelineWindow>(timeline, messages);
        // Takes the place of asking the user. It reads fileName at the time of the click, so a
        // test can change the name between two saves.
        window().askFileName = [this] { return fileName; };
        window().resize(TimelineLanes::kLabelWidth + 1004 + 300, 600);
        window().show();
        // plotRect() keeps 4 pixels free at the right, so this width leaves a plot of exactly
        // 1000.
        window().lanes()->setFixedWidth(TimelineLanes::kLabelWidth + 1004);
        window().lanes()->showAll(); // ten seconds over 1000 pixels: 10 ms a pixel
    }

    // The clock `ms` after the start of the run.
    void at(std::uint32_t ms) { clock.set(kStart + ms); }

    // The body runs between lineBegins() and lineEnds(), so what it records falls within that
    // line. The clock stands still meanwhile: such a line starts and ends at the same millisecond.
    void line(int index, std::uint32_t ms, const std::function<void()>& body)
    {
        at(ms);
        timeline.lineBegins(index);
        body();
        timeline.lineEnds();
    }
    // A wait that runs its full time: the clock advances by just the commanded ms, so wait(3, 300,
    // 1000) ends at 1300.
    void wait(int index, std::uint32_t start, std::uint32_t ms)
    {
        at(start);
        timeline.lineBegins(index);
        timeline.waitBegins(ms);
        clock.advance(ms);
        timeline.waitEnds();
        timeline.lineEnds();
    }
    // Uses the widget's own xOf() and laneRect(), so the points follow a change of layout or zoom.
    // The cast drops part pixels: 1505 ms lies 150.5 pixels into the plot and gives pixel 150.
    QPoint pointAt(double ms, Lane lane) const
    {
        return {static_cast<int>(window().lanes()->xOf(ms)), window().lanes()->laneRect(lane).center().y()};
    }
    // Sends the event straight to the lanes, so the real pointer plays no part. No button is held,
    // which makes it a plain move of the cursor and not a drag.
    void moveMouse(const QPoint& at)
    {
        QMouseEvent move(QEvent::MouseMove, at, window().lanes()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(window().lanes(), &move);
    }

    static constexpr std::uint32_t kStart = 5000;
    kubel::ManualClock clock{kStart};
    RunTimeline timeline;
    testing::RecordingMessages messages;
    // Declared after the timeline and the messages, so the window that was given both is destroyed
    // before them.
    std::unique_ptr<RunTimelineWindow> windowOwner;
    RunTimelineWindow& window() const { return *windowOwner; }
    std::optional<std::filesystem::path> fileName;
};

TEST_F(TimelineWindowTest, TheZeitmarkeHighlightsTheLineThatRanAndShowsTheValuesThen)
{
    window().lanes()->setCursorAt(250);
    EXPECT_EQ(window().highlightedLine(), 2);
    EXPECT_EQ(window().listing()->item(2)->background().color(), QColor(255, 225, 140));
    EXPECT_TRUE(window().valuesText().contains(QStringLiteral("Zeile 2: Ausgang 0 = T")))
        << window().valuesText().toStdString();
    // outputs(1) sets bit 0, and output 0 is the letter at the right end.
    EXPECT_TRUE(window().valuesText().contains(QStringLiteral("Ausgänge OOOI")));
    EXPECT_TRUE(window().valuesText().contains(QStringLiteral("A –"))); // never read

    // By mouse, inside the first wait: commanded against actual.
    moveMouse(pointAt(800, Lane::Line));
    EXPECT_EQ(window().highlightedLine(), 3);
    // A default brush means the earlier row has lost its colour, so the highlight moved and was
    // not just added.
    EXPECT_EQ(window().listing()->item(2)->background(), QBrush());
    // At 800 the wait is only half over, yet the text gives its full length, 1300 - 300.
    EXPECT_TRUE(window().valuesText().contains(QStringLiteral("Warte: befohlen 1,000 s, gewartet 1,000 s")))
        << window().valuesText().toStdString();

    // By keys: to the end of the next line, the first wait at 1,3 s, then
    // the Bis line (which takes no time) at 1,4 s.
    window().lanes()->setFocus();
    QTest::keyClick(window().lanes(), Qt::Key_Right);
    EXPECT_EQ(window().lanes()->cursorMs(), 1300.0);
    EXPECT_EQ(window().highlightedLine(), 3);
    QTest::keyClick(window().lanes(), Qt::Key_Right);
    EXPECT_EQ(window().lanes()->cursorMs(), 1400.0);
    EXPECT_EQ(window().highlightedLine(), 4);
    // Left wants an end strictly before 1400, so it does not stop again at the Bis line.
    QTest::keyClick(window().lanes(), Qt::Key_Left);
    EXPECT_EQ(window().lanes()->cursorMs(), 1300.0);
    // End goes to the stop at 2100. Output 0 has been off since 1500, and the wait shown is the
    // one that was cut short.
    QTest::keyClick(window().lanes(), Qt::Key_End);
    EXPECT_TRUE(window().valuesText().contains(QStringLiteral("Ausgänge OOOO")));
    EXPECT_TRUE(window().valuesText().contains(QStringLiteral("befohlen 1,000 s, gewartet 0,500 s")));
}

TEST_F(TimelineWindowTest, SelectingAListingLineMarksEveryMomentItRan)
{
    window().listing()->setCurrentRow(2);
    EXPECT_EQ(window().lanes()->markedMoments(), (std::vector<std::uint32_t>{200, 1500}));
    EXPECT_EQ(window().findChild<QLabel*>(QStringLiteral("ablaufMarken"))->text(),
              QStringLiteral("Zeile 2 lief 2-mal."));
    // Row 5 is ENDE., which this run never reached, so the marks of row 2 must go and the text
    // must change.
    window().listing()->setCurrentRow(5);
    EXPECT_TRUE(window().lanes()->markedMoments().empty());
    EXPECT_EQ(window().findChild<QLabel*>(QStringLiteral("ablaufMarken"))->text(),
              QStringLiteral("Zeile 5 lief nicht."));

    // The marks are drawn over the lanes, in the line lane as well.
    window().listing()->setCurrentRow(2);
    const QImage image = window().lanes()->grab().toImage();
    // The line at 1500 takes no time, but its mark is at least 2 pixels wide. It covers pixels 150
    // and 151, so 1505 falls inside it and 1700 well outside.
    const QPoint marked = pointAt(1505, Lane::Output3);
    const QPoint unmarked = pointAt(1700, Lane::Output3);
    EXPECT_NE(image.pixelColor(marked), image.pixelColor(unmarked));
}

// A stopped wait ends short of its commanded outline.
TEST_F(TimelineWindowTest, WarteShowsCommandedAgainstActualTime)
{
    const QImage image = window().lanes()->grab().toImage();
    const QColor actual(60, 170, 110);
    EXPECT_EQ(image.pixelColor(pointAt(800, Lane::Wait)), actual);  // the first wait: full length
    EXPECT_EQ(image.pixelColor(pointAt(1900, Lane::Wait)), actual); // the second, up to the stop at 2,1 s
    // The fill ends at pixel 210 and the outline goes on to 260, so the middle of the lane at
    // pixel 240 is empty.
    EXPECT_NE(image.pixelColor(pointAt(2400, Lane::Wait)), actual); // commanded up to 2,6 s
    const QRect lane = window().lanes()->laneRect(Lane::Wait);
    // Must match the 3 pixels that paintWaits() leaves free at the top of the lane.
    const int outlineTop = lane.top() + 3;
    EXPECT_EQ(image.pixelColor(static_cast<int>(window().lanes()->xOf(2400)), outlineTop), QColor(120, 120, 120));
}

TEST_F(TimelineWindowTest, TheLiveWindowTakesUpWhatTheRunAddsAndANewRun)
{
    // A timeline of its own, not yet started, so the window first has to cope with no run at all.
    // The shared clock already stands at 7100, and the times below count from there.
    RunTimeline live;
    RunTimelineWindow liveWindow(live, messages);
    liveWindow.show();
    EXPECT_EQ(liveWindow.listing()->count(), 0);
    live.start(clock, {"PROGRAMM", " Zahl = 1", "ENDE."}, 15);
    liveWindow.refresh();
    EXPECT_EQ(liveWindow.listing()->count(), 3);
    // Selected before the line has run: its mark has to turn up through refresh() alone, without a
    // new selection.
    liveWindow.listing()->setCurrentRow(1);
    clock.advance(100);
    live.lineBegins(1);
    liveWindow.refresh();
    EXPECT_EQ(liveWindow.lanes()->markedMoments(), std::vector<std::uint32_t>{100});
    EXPECT_EQ(liveWindow.lanes()->span().total(), 100.0);
    clock.advance(400);
    liveWindow.refresh(); // the run goes on without an event
    EXPECT_EQ(liveWindow.lanes()->span().total(), 500.0);
}

TEST_F(TimelineWindowTest, SavingWritesTheTovkRunCsvAndAFailureSaysSo)
{
    testing::TempFolder temp;
    fileName = temp.path() / "ablauf.csv";
    window().findChild<QPushButton*>(QStringLiteral("ablaufSpeichern"))->click();
    // The file must hold just what timelineCsv() gives for the same timeline, so the format itself
    // is left to that function.
    EXPECT_EQ(testing::readFile(*fileName), timelineCsv(timeline));
    EXPECT_TRUE(messages.shown.empty());

    // The folder "fehlt" was never made, so the file cannot be opened for writing.
    fileName = temp.path() / "fehlt" / "ablauf.csv";
    window().findChild<QPushButton*>(QStringLiteral("ablaufSpeichern"))->click();
    // Compares the whole list, so a second message for the same failure would fail the test too.
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Die Datei " + fileName->string() + " kann nicht geschrieben werden."});
}

TEST_F(TimelineWindowTest, EveryControlIsReachableByKeyboardAndNamed)
{
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Ablauf"));
    EXPECT_EQ(window().lanes()->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(window().lanes()->accessibleName().isEmpty());
    EXPECT_FALSE(window().listing()->accessibleName().isEmpty());
    for (const char* name : {"ablaufAlles", "ablaufGroesser", "ablaufKleiner", "ablaufSpeichern", "ablaufSchliessen"}) {
        auto* b = window().findChild<QPushButton*>(QLatin1String(name));
        // ASSERT and not EXPECT, because the next line uses the pointer.
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->text().contains(QLatin1Char('&'))) << name; // a mnemonic
    }
    const double length = window().lanes()->span().length();
    window().findChild<QPushButton*>(QStringLiteral("ablaufGroesser"))->click();
    // Halving a double is exact, so plain equality holds here.
    EXPECT_EQ(window().lanes()->span().length(), length / 2);
    window().findChild<QPushButton*>(QStringLiteral("ablaufAlles"))->click();
    EXPECT_EQ(window().lanes()->span().length(), length);
}

// The run dialog offers "&Ablauf" only when the editor can open the window().
TEST(RunDialogTimeline, TheAblaufButtonOpensTheWindowThroughItsHook)
{
    kubel::ManualClock clock;
    kubel::serial::FakeSerialPort port{clock};
    testing::RecordingMessages messages;
    testing::QuietHost host;
    ProgramSettings settings;
    DeviceLink link(clock, port, messages, host, settings.settingsFile);
    link.enterSimulation();
    Interpreter interpreter(link, settings);
    // Declared before the dialog, so the reference held by the hook stays valid as long as the
    // dialog can call it.
    int opened = 0;
    RunDialogHooks hooks;
    hooks.beep = [] {};
    hooks.showTimeline = [&opened] { ++opened; };
    RunDialog dialog(interpreter, {"PROGRAMM", "ENDE."}, 500, false, messages, hooks);
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("ablaufOeffnen"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("&Ablauf"));
    button->click();
    EXPECT_EQ(opened, 1);

    // With empty hooks the button must be absent, not just disabled.
    RunDialog without(interpreter, {"PROGRAMM", "ENDE."}, 500, false, messages, RunDialogHooks{});
    EXPECT_EQ(without.findChild<QPushButton*>(QStringLiteral("ablaufOeffnen")), nullptr);
}

// Stop in the run dialog between two lines: the timeline ends with it.
TEST(RunDialogTimeline, StopEndsTheTimelineOfTheRun)
{
    kubel::ManualClock clock;
    kubel::serial::FakeSerialPort port{clock};
    testing::RecordingMessages messages;
    testing::QuietHost host;
    ProgramSettings settings;
    DeviceLink link(clock, port, messages, host, settings.settingsFile);
    link.enterSimulation();
    Interpreter interpreter(link, settings);
    RunDialogHooks hooks;
    hooks.beep = [] {};
    RunDialog dialog(interpreter, {"PROGRAMM", " Zahl = 1", " Zahl = 2", "ENDE."}, 500, false, messages, hooks);
    dialog.show();
    dialog.begin();
    dialog.tick();
    clock.advance(200);
    // The button is found by its object name "2".
    dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
    const auto& events = interpreter.timeline().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, TimelineEvent::Kind::Stopped);
    // The clock moved just once since the start, by 200, so the stop is recorded there and not at
    // the last line's begin.
    EXPECT_EQ(events.back().ms, 200u);
    EXPECT_EQ(events.front().line, 0);
}

} // namespace
} // namespace tovk

namespace tovk {
namespace {

// The recorder's choice of marks, and marks drawn where the recorder's own
// time puts them.
TEST(RecorderMarksTest, TheChoiceGivesTheMarksAndTheyAreDrawnAtTheirTime)
{
    kubel::ManualClock clock(1000);
    RunTimeline timeline;
    timeline.start(clock, {"PROGRAMM", " Ausgang 0 = I", "ENDE."}, 0);
    clock.advance(100);
    timeline.lineBegins(1);
    timeline.outputs(1);
    clock.advance(100);
    timeline.lineBegins(2);
    timeline.programEnded();

    RecorderMarks marks(timeline);
    QWidget parent;
    QComboBox* chooser = marks.makeChooser(&parent);
    EXPECT_EQ(chooser->currentText(), QStringLiteral("keine"));
    // The argument is the clock time at which the recorder began. Before a choice is made there is
    // nothing to mark.
    EXPECT_TRUE(marks.marks(1050).empty());
    int changes = 0;
    QObject::connect(&marks, &RecorderMarks::choiceChanged, [&changes] { ++changes; });
    chooser->setCurrentIndex(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(marks.choice(), MarkerChoice::OutputChanges);
    // The recorder began 50 ms into the run.
    const auto shown = marks.marks(1050);
    // One mark for the output change and one for the end of the run. The change came at clock
    // 1100, so it lies 1100 - 1050 = 50 ms into the recording, and the end at 1200 gives 150.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (TimelineMarker{50, 1, "Ausgänge OOOI"}));
    // The other direction: a choice set in code must show in the chooser. The marks in shown were
    // taken earlier and stay those of the output changes.
    marks.setChoice(MarkerChoice::LineChanges);
    EXPECT_EQ(chooser->currentText(), QStringLiteral("Zeilenwechsel"));

    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The mapping gives back ms as x, so a mark at 50 ms belongs in column 50.
    RecorderMarks::paint(painter, shown, image.rect(), [](std::uint32_t ms) { return ms; });
    painter.end();
    // One pixel of the mark's colour in rows 50 to 59 is enough, so the mark need not be solid.
    const auto marked = [&image](int x) {
        for (int y = 50; y < 60; ++y)
            if (image.pixelColor(x, y) == QColor(255, 160, 40)) return true;
        return false;
    };
    EXPECT_TRUE(marked(50));   // the output change
    EXPECT_TRUE(marked(150));  // the end of the run
    EXPECT_FALSE(marked(100)); // nothing between
}

} // namespace
} // namespace tovk
