#include "interpreter_fixture.h"
#include "tovk/interpreter/timeline_csv.h"
#include "tovk/interpreter/timeline_markers.h"
#include "tovk/interpreter/timeline_span.h"

#include <sstream>

namespace tovk::test {
namespace {

constexpr std::uint32_t kCommandTime = 100;

class RunTimelineTest : public InterpreterTest {
protected:
    // Runs as the run dialog does: each line one command time after the
    // previous one ended.
    void runPaced(const std::vector<ProgramLine>& lines)
    {
        interpreter.startRun(host, lines);
        int line = 0;
        while (line >= 0 && line < static_cast<int>(lines.size())) {
            clock.advance(kCommandTime);
            line = interpreter.step(line);
        }
        interpreter.endRun();
    }

    // The rows behind the header, without the byte order mark.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> result;
        std::istringstream text(timelineCsv(interpreter.timeline()));
        std::string row;
        std::getline(text, row); // header
        while (std::getline(text, row)) {
            if (!row.empty() && row.back() == '\r') row.pop_back();
            result.push_back(row);
        }
        return result;
    }
};

// Outputs, a loop with a wait, a condition that reads an input twice: every
// line with its start and length, each pattern, reading, pass and result at
// the moment it happened. A reading takes the fake Kubel's 2 ms; writing a
// pattern takes no time of the manual clock.
TEST_F(RunTimelineTest, AProgramGivesExactlyItsRowsWithTheirTimes)
{
    useDevice();
    kubel.analog[1] = 100;
    const std::uint32_t start = clock.milliseconds();
    runPaced(program({"Ausg\xE4nge = OOOO", "Wiederhole ", "\t Warte 0.25 Sekunden", "\t Ausgang 0 = T",
                      "Bis Durchl\xE4ufe = 2", "Wenn A-Eingang > 50 Dann", "\t Schreibe 'hoch; oben'", "Sonst",
                      "\t Schreibe 'tief'", "EndeWenn"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{
                          "100;0;PROGRAMM;Zeile;0",
                          "200;1;Ausgänge = OOOO;Zeile;0",
                          "200;1;Ausgänge = OOOO;Ausgänge;OOOO",
                          "300;2;Wiederhole ;Zeile;0",
                          "300;2;Wiederhole ;Durchlauf;1",
                          "400;3;Warte 0.25 Sekunden;Zeile;250",
                          "400;3;Warte 0.25 Sekunden;Warte;250/250",
                          "750;4;Ausgang 0 = T;Zeile;0",
                          "750;4;Ausgang 0 = T;Ausgänge;OOOI",
                          "850;5;Bis Durchläufe = 2;Zeile;0",
                          "850;5;Bis Durchläufe = 2;Durchlauf;2",
                          "950;3;Warte 0.25 Sekunden;Zeile;250",
                          "950;3;Warte 0.25 Sekunden;Warte;250/250",
                          "1300;4;Ausgang 0 = T;Zeile;0",
                          "1300;4;Ausgang 0 = T;Ausgänge;OOOO",
                          "1400;5;Bis Durchläufe = 2;Zeile;0",
                          "1500;6;Wenn A-Eingang > 50 Dann;Zeile;4",
                          "1502;6;Wenn A-Eingang > 50 Dann;A-Eingang;100",
                          "1504;6;Wenn A-Eingang > 50 Dann;A-Eingang;100",
                          "1604;7;\"Schreibe 'hoch; oben'\";Zeile;0",
                          "1604;7;\"Schreibe 'hoch; oben'\";Schreibe;\"hoch; oben\"",
                          "1704;8;Sonst;Zeile;0",
                          "1804;10;EndeWenn;Zeile;0",
                          "1904;11;ENDE.;Zeile;0",
                          "1904;;;Programmende;",
                      }));
    EXPECT_EQ(interpreter.timeline().startedAt(), start); // the clock's time at the start
}

TEST_F(RunTimelineTest, TheCsvStartsWithTheByteOrderMarkAndTheHeader)
{
    useSimulation();
    runPaced(program({}));
    const std::string csv = timelineCsv(interpreter.timeline());
    EXPECT_EQ(csv.substr(0, 44), "\xEF\xBB\xBFZeit [ms];Zeile;Anweisung;Ereignis;Wert\r\n");
    EXPECT_EQ(csv.substr(44), "100;0;PROGRAMM;Zeile;0\r\n200;1;ENDE.;Zeile;0\r\n200;;;Programmende;\r\n");
}

// The digital inputs, the start button and a message, each as the program
// met it.
TEST_F(RunTimelineTest, InputsStartButtonAndMessagesHaveTheirRows)
{
    useDevice();
    kubel.inputs = 0b0101;
    kubel.startPressed = false;
    runPaced(program({"Wenn Eingang 2 = I Dann", "Sonst", "EndeWenn", "Wenn StartTaster  = I Dann", "Sonst", "EndeWenn",
                      "EndeWenn"}));
    const auto r = rows();
    const auto has = [&r](const std::string& row) { return std::find(r.begin(), r.end(), row) != r.end(); };
    EXPECT_TRUE(has("202;1;Wenn Eingang 2 = I Dann;Eingänge;OIOI"));
    EXPECT_TRUE(has("504;4;Wenn StartTaster  = I Dann;StartTaster;O"));
    EXPECT_TRUE(has("804;7;EndeWenn;Meldung;Wenn-Dann-Sonst-Fehler..."));
    EXPECT_EQ(r.back(), "904;;;Programmende;");
}

// The program takes a reading without an answer for 0; the timeline does
// not: the row is there, its value empty, and the moment knows no value.
TEST_F(RunTimelineTest, AReadingWithoutAnAnswerHasNoValue)
{
    useDevice();
    port.setResponder([](std::uint8_t, kubel::serial::FakeSerialPort&) {});
    runPaced(program({"Wenn A-Eingang > 5 Dann", "EndeWenn"}));
    const auto& events = interpreter.timeline().events();
    const auto reading = std::find_if(events.begin(), events.end(),
                                      [](const TimelineEvent& e) { return e.kind == TimelineEvent::Kind::Analog; });
    ASSERT_NE(reading, events.end());
    EXPECT_EQ(reading->value, -1);
    const std::string row = timelineCsvRow(interpreter.timeline(), *reading);
    EXPECT_EQ(row.substr(row.find(";1;")), ";1;Wenn A-Eingang > 5 Dann;A-Eingang;\r\n");
    EXPECT_EQ(momentAt(interpreter.timeline(), reading->ms).analog[0], -1);
}

// Stopped during a wait: the wait shows how long it really lasted, and the
// stop is the last thing on the timeline.
TEST_F(RunTimelineTest, AStopDuringAWaitEndsTheTimeline)
{
    useSimulation();
    host.abortWhen = [this] { return interpreter.timeline().now() >= 1300; };
    runPaced(program({"Warte 10 Sekunden", "Ausgang 0 = I"}));
    // The wait polls in slices of at most 10 ms, here at 1301.
    EXPECT_EQ(rows(), (std::vector<std::string>{"100;0;PROGRAMM;Zeile;0", "200;1;Warte 10 Sekunden;Zeile;1101",
                                                "200;1;Warte 10 Sekunden;Warte;10000/1101", "1301;;;Gestoppt;"}));
}

// Stop pressed between two lines: the run ends without another step.
TEST_F(RunTimelineTest, AStopBetweenLinesEndsTheTimelineAtThatMoment)
{
    useSimulation();
    const auto lines = program({"Zahl = 1", "Zahl = 2"});
    interpreter.startRun(host, lines);
    clock.advance(kCommandTime);
    interpreter.step(0);
    clock.advance(30);
    interpreter.endRun();
    EXPECT_EQ(rows(), (std::vector<std::string>{"100;0;PROGRAMM;Zeile;0", "130;;;Gestoppt;"}));
    EXPECT_TRUE(interpreter.timeline().ended());
}

// Switching the outputs off after a stop sends bytes, so it has its row,
// behind the stop and belonging to no line.
TEST_F(RunTimelineTest, OutputsSwitchedOffAfterAStopFollowTheStop)
{
    useDevice();
    host.abortWhen = [this] { return interpreter.timeline().now() >= 350; };
    runPaced(program({"Ausgang 0 = I", "Warte 1 Sekunden"}));
    interpreter.switchOutputsOff();
    const auto r = rows();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[r.size() - 2], "351;;;Gestoppt;");
    EXPECT_EQ(r.back(), "351;;;Ausgänge;OOOO");
}

TEST_F(RunTimelineTest, ALostLinkEndsTheTimelineWithItsEvent)
{
    useDevice();
    const auto lines = program({"Ausgang 0 = I", "Zahl = 2"});
    interpreter.startRun(host, lines);
    EXPECT_EQ(interpreter.step(0), 1);
    port.unplug();
    EXPECT_EQ(interpreter.step(1), -1);
    interpreter.endRun();
    const auto& events = interpreter.timeline().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, TimelineEvent::Kind::LinkLost);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const TimelineEvent& e) { return e.endsRun(); }), 1);
    EXPECT_EQ(rows().back(), "0;;;Verbindung unterbrochen;");
}

TEST_F(RunTimelineTest, ANewRunForgetsTheLastOne)
{
    useSimulation();
    runPaced(program({"Zahl = 1", "Zahl = 2"}));
    runPaced(program({}));
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(interpreter.timeline().lines().size(), 2u);
}

// Beyond the bound the oldest events go; the CSV says how many.
TEST(RunTimelineBound, DropsTheOldestAndSaysSo)
{
    kubel::ManualClock clock(500);
    RunTimeline timeline(3);
    timeline.start(clock, {"PROGRAMM", " Zahl = 1", "ENDE."}, 15);
    for (int i = 0; i < 5; ++i) {
        clock.advance(10);
        timeline.outputs(i);
    }
    ASSERT_EQ(timeline.events().size(), 3u);
    EXPECT_EQ(timeline.dropped(), 2u);
    EXPECT_EQ(timeline.events().front().ms, 30u);
    EXPECT_EQ(timelineCsvHeader(timeline), "\xEF\xBB\xBFHinweis: Die ältesten 2 Ereignisse fehlen (Speichergrenze 3 "
                                           "Ereignisse).\r\nZeit [ms];Zeile;Anweisung;Ereignis;Wert\r\n");
    // What was known before the oldest kept event is unknown, not invented.
    EXPECT_EQ(momentAt(timeline, 5).outputs, 15);
    EXPECT_EQ(momentAt(timeline, 45).outputs, 3);
}

TEST(RunTimelineMoment, GivesTheLineAndTheLastValuesReadAtAMoment)
{
    kubel::ManualClock clock;
    RunTimeline timeline;
    timeline.start(clock, {"PROGRAMM", " Wenn A-Eingang > 5 Dann", " Ausgang 0 = I", "ENDE."}, 15);
    timeline.lineBegins(1);
    clock.advance(2);
    timeline.analogRead(1, 99);
    timeline.lineEnds();
    clock.advance(100);
    timeline.lineBegins(2);
    timeline.outputs(1);
    timeline.lineEnds();

    const TimelineMoment before = momentAt(timeline, 1);
    EXPECT_EQ(before.line, 1);
    EXPECT_EQ(before.analog[0], -1);
    EXPECT_EQ(before.outputs, 15);
    const TimelineMoment between = momentAt(timeline, 50);
    EXPECT_EQ(between.line, 1); // the last line that ran
    EXPECT_EQ(between.analog[0], 99);
    const TimelineMoment after = momentAt(timeline, 102);
    EXPECT_EQ(after.line, 2);
    EXPECT_EQ(after.outputs, 1);
    EXPECT_EQ(after.inputs, -1);
}

TEST(TimelineCsvValues, PatternsAreLettersWithInputZeroRightmost)
{
    kubel::ManualClock clock;
    RunTimeline timeline;
    timeline.start(clock, {"PROGRAMM", " Schreibe 'a'", "ENDE."}, 15);
    timeline.lineBegins(1);
    timeline.write("sagt \"ja\"");
    EXPECT_EQ(timelineCsvRow(timeline, timeline.events().back()), "0;1;Schreibe 'a';Schreibe;\"sagt \"\"ja\"\"\"\r\n");

    EXPECT_EQ(patternLetters(5), "OIOI");
    EXPECT_EQ(patternLetters(0), "OOOO");
    EXPECT_EQ(patternLetters(0x81), "IOOOOOOI"); // a wider value from the simulation
}

// A recorder started 150 ms into the run marks what happened from then on,
// at its own time, on the same clock.
TEST_F(RunTimelineTest, MarkersPlaceTheRunOnARecordersTimeAxis)
{
    useSimulation();
    const std::uint32_t runStart = clock.milliseconds();
    runPaced(program({"Ausg\xE4nge = OOOO", "Ausgang 0 = I", "Ausgang 0 = I", "Ausgang 0 = O"}));
    const std::uint32_t recorderStart = runStart + 150;

    EXPECT_EQ(timelineMarkers(interpreter.timeline(), recorderStart, MarkerChoice::LineChanges),
              (std::vector<TimelineMarker>{{50, 1, "1: Ausgänge = OOOO"},
                                           {150, 2, "2: Ausgang 0 = I"},
                                           {250, 3, "3: Ausgang 0 = I"},
                                           {350, 4, "4: Ausgang 0 = O"},
                                           {450, 5, "5: ENDE."},
                                           {450, -1, "Programmende"}}));
    // Only changes (the simulation's outputs stood at IIII): writing the
    // same pattern again is none.
    const auto outputs = timelineMarkers(interpreter.timeline(), recorderStart, MarkerChoice::OutputChanges);
    EXPECT_EQ(outputs, (std::vector<TimelineMarker>{{50, 1, "Ausgänge OOOO"},
                                                    {150, 2, "Ausgänge OOOI"},
                                                    {350, 4, "Ausgänge OOOO"},
                                                    {450, -1, "Programmende"}}));
    EXPECT_EQ(timelineMarkers(interpreter.timeline(), recorderStart, MarkerChoice::OutputChanges, 100).size(), 1u);

    // A CSV row carries the marks since the row before it.
    EXPECT_EQ(markerCell(outputs, -1, 40), "");
    EXPECT_EQ(markerCell(outputs, 40, 50), "Ausgänge OOOO");
    EXPECT_EQ(markerCell(outputs, 150, 500), "Ausgänge OOOO | Programmende");
}

// A live view keeps the newest moment at its right edge until the user
// looks elsewhere, and takes it up again when he comes back to the end.
TEST(TimelineSpanTest, FollowsTheRunUntilPannedAwayAndAgainAtTheEnd)
{
    TimelineSpan span;
    span.setTotal(4000);
    EXPECT_EQ(span.start(), 0.0); // a short run fills the first ten seconds
    span.setTotal(25000);
    EXPECT_EQ(span.start(), 15000.0);
    EXPECT_TRUE(span.follows());
    span.pan(-5000);
    EXPECT_FALSE(span.follows());
    span.setTotal(30000);
    EXPECT_EQ(span.start(), 10000.0);
    span.pan(1e9); // as far as the end, no further
    EXPECT_EQ(span.end(), 30000.0);
    EXPECT_TRUE(span.follows());
}

TEST(TimelineSpanTest, ZoomKeepsTheMomentUnderThePointerAndStaysInTheRun)
{
    TimelineSpan span;
    span.setTotal(20000);
    span.showAll();
    const double x = span.xOf(5000, 800);
    span.zoom(0.5, 5000);
    EXPECT_EQ(span.length(), 10000.0);
    EXPECT_DOUBLE_EQ(span.xOf(5000, 800), x);
    span.zoom(1e-9, 5000);
    EXPECT_EQ(span.length(), TimelineSpan::kShortestMs);
    span.zoom(1e9, 5000);
    EXPECT_EQ(span.start(), 0.0);
    EXPECT_EQ(span.length(), 20000.0);
}

TEST(TimelineSpanTest, AxisStepsAreOneTwoOrFiveTimesAPowerOfTen)
{
    EXPECT_EQ(axisStepMs(10000, 1000, 80), 1000.0); // 800 ms at least
    EXPECT_EQ(axisStepMs(10000, 500, 80), 2000.0);
    EXPECT_EQ(axisStepMs(300, 1000, 80), 50.0);
    EXPECT_EQ(axisStepMs(20, 1000, 80), 2.0);
}

} // namespace
} // namespace tovk::test
