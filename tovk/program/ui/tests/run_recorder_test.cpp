// The time recorder opened beside a run: it shows the run's line changes on
// its time axis where they happened, and reads only in the run's idle time,
// so the run's commands go out at the same moments as without it.

#include "editor_fixture.h"
#include "tovk/instruments/ui/recorder_analysis.h"
#include "tovk/instruments/ui/tests/instrument_bench.h"
#include "tovk/instruments/ui/time_recorder.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/program/ui/editor_menu.h"

#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <utility>

namespace tovk {
namespace {

using Written = std::pair<std::uint32_t, int>; // ms from the run's start, byte

class RunWithRecorder : public testing::EditorTest {
protected:
    RunWithRecorder()
    {
        port.setResponder([this](std::uint8_t byte, kubel::serial::FakeSerialPort& p) {
            written.emplace_back(clock.milliseconds(), byte);
            kubel.respond(byte, p);
        });
        EXPECT_EQ(link->openDeviceLink("COM1"), 0);
        instruments.runTimeline = &editor->interpreter().timeline();
        editor->setInstruments(&instruments);
        editor->program().replaceAll(
            {"PROGRAMM", " Ausg\xe4nge = OOOO", " Ausgang 0 = I", " Ausgang 1 = I", " Ausgang 0 = O", "ENDE."});
    }

    // Runs the program with the recorder sampling beside it or not, timers
    // firing in time order on the manual clock: the recorder every 10 ms,
    // the run one command time after its last line. The bytes the program
    // wrote, with their times from the run's start.
    std::vector<Written> runProgram(bool withRecorder)
    {
        written.clear();
        dialogs.add([&](QDialog& dialog) {
            auto& run = static_cast<RunDialog&>(dialog);
            if (withRecorder) {
                dialog.findChild<QPushButton*>(QStringLiteral("schreiberOeffnen"))->click();
                recorder = dialog.findChild<TimeRecorder*>();
                recordingStart = clock.milliseconds();
                recorder->findChild<QRadioButton*>(QStringLiteral("103"))->click();
                recorder->sampler().stop(); // its ticks come from here
            }
            run.begin();
            const std::uint32_t period = editor->document().info().commandTime;
            std::uint32_t stepDue = clock.milliseconds() + period;
            std::uint32_t sampleDue = clock.milliseconds() + 10;
            while (!run.hasEnded()) {
                const bool step = !withRecorder || std::int32_t(stepDue - sampleDue) <= 0;
                const std::uint32_t due = step ? stepDue : sampleDue;
                if (std::int32_t(due - clock.milliseconds()) > 0) clock.advance(due - clock.milliseconds());
                if (step) {
                    run.tick();
                    stepDue = clock.milliseconds() + period;
                } else {
                    recorder->tick();
                    sampleDue = clock.milliseconds() + 10;
                }
            }
            if (recorder) {
                clock.advance(10);
                recorder->tick(); // the marks come with the samples
            }
            if (recorder) markers = recorder->analysis().inspector().view().visibleMarkers();
            return 1;
        });
        editor->command(editorcmd::kRun);
        const std::uint32_t runStart = editor->interpreter().timeline().startedAt();
        std::vector<Written> program;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (written[i].second == 7) { // a reading: 7 and the channel
                ++readings;
                ++i;
                continue;
            }
            program.emplace_back(written[i].first - runStart, written[i].second);
        }
        return program;
    }

    testing::ScriptedKubel kubel;
    std::vector<std::pair<std::uint32_t, int>> written;
    InstrumentMemory memory;
    InstrumentContext instruments{*link, settings, clock, messages, [](int) {}, memory};
    TimeRecorder* recorder = nullptr;
    std::uint32_t recordingStart = 0;
    std::vector<ChartMarker> markers;
    int readings = 0;
};

TEST_F(RunWithRecorder, TheRunsBytesGoOutAtTheSameMomentsAndItsLinesAreMarkedWhereTheyRan)
{
    const std::vector<Written> alone = runProgram(false);
    ASSERT_EQ(readings, 0);
    ASSERT_EQ(alone.size(), 8u); // four output patterns: 11 and the pattern each
    const std::vector<Written> beside = runProgram(true);
    EXPECT_EQ(beside, alone);
    EXPECT_GT(readings, 4 * 4 * 30); // the recorder sampled between the lines

    // A mark for each line where its command went out, on the recording's
    // time axis, and the end of the run.
    ASSERT_EQ(markers.size(), 7u);
    EXPECT_EQ(markers[1].text, "1: Ausgänge = OOOO");
    EXPECT_EQ(markers[4].text, "4: Ausgang 0 = O");
    EXPECT_EQ(markers[6].text, "Programmende");
    const std::uint32_t runStart = editor->interpreter().timeline().startedAt() - recordingStart;
    for (int line = 1; line <= 4; ++line)
        EXPECT_EQ(markers[line].x, double(runStart + beside[2 * (line - 1)].first)) << line;
}

} // namespace
} // namespace tovk
