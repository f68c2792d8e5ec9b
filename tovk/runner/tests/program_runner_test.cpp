/*
 * Checks when runProgram executes its lines, on a clock that is moved by hand, so no real time
 * passes. The host notes the clock reading at each line shown, and the tests compare these
 * readings with the times the pacing should give. The interpreter works on a device link that is
 * switched to simulation before each test.
 */
#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/runner/program_runner.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"

#include <gtest/gtest.h>

namespace tovk {
namespace {

// Records the time of each line and can ask for an abort at a chosen time. The other calls of the
// interpreter are accepted and ignored.
class TimedHost : public InterpreterHost {
public:
    explicit TimedHost(kubel::Clock& clock) : clock_(clock) {}
    std::vector<std::uint32_t> lineTimes;
    std::uint32_t abortAt = UINT32_MAX;
    testing::RecordingMessages messages;

    void showLine(std::string_view, int, int) override { lineTimes.push_back(clock_.milliseconds()); }
    void showWaitText(std::string_view) override {}
    void clearResults() override {}
    void appendResult(std::string_view) override {}
    // Stays true once the time is reached, so it does not matter how late the runner asks.
    bool abortRequested() override { return clock_.milliseconds() >= abortAt; }
    bool takeKeyPress() override { return false; }
    void discardKeyPresses() override {}
    void beep() override {}
    MessageBoxes& messageBoxes() override { return messages; }

private:
    kubel::Clock& clock_;
};

class ProgramRunnerTest : public ::testing::Test {
protected:
    // The order of these members matters: the port, the link and the host take the clock when they
    // are constructed, and the interpreter takes the link and the settings.
    kubel::ManualClock clock;
    kubel::serial::FakeSerialPort port{clock};
    testing::RecordingMessages messages;
    testing::QuietHost keys;
    DeviceLink link{clock, port, messages, keys, "/nonexistent/TOVKUB.INI"};
    ProgramSettings settings;
    Interpreter interpreter{link, settings};
    TimedHost host{clock};

    void SetUp() override { link.enterSimulation(); }
};

TEST_F(ProgramRunnerTest, OneLinePerCommandTimeTheFirstAfterOne)
{
    const auto end = runProgram(interpreter, host, {"PROGRAMM", "ENDE."}, clock, {500, false});
    EXPECT_EQ(end, RunEnd::Finished);
    // The first line waits for one command time (500), the second for another (500 + 500 = 1000).
    EXPECT_EQ(host.lineTimes, (std::vector<std::uint32_t>{500, 1000}));
}

TEST_F(ProgramRunnerTest, NoDelayRunsBackToBackButWaitsStillWait)
{
    runProgram(interpreter, host, {"PROGRAMM", " Warte 1 Sekunden", "ENDE."}, clock, {500, true});
    // Both first lines run at 0; the wait of 1 second alone moves "ENDE." to 1000.
    EXPECT_EQ(host.lineTimes, (std::vector<std::uint32_t>{0, 0, 1000}));
}

TEST_F(ProgramRunnerTest, CommandTimeZeroUsesTheShortestTimerPeriod)
{
    runProgram(interpreter, host, {"PROGRAMM", "ENDE."}, clock, {0, false});
    EXPECT_EQ(host.lineTimes, (std::vector<std::uint32_t>{10, 20}));
}

TEST_F(ProgramRunnerTest, AbortBetweenLinesEndsTheRun)
{
    // 700 lies between the first line at 500 and the second, due at 1000, so the abort falls into
    // the pause between them.
    host.abortAt = 700;
    const auto end = runProgram(interpreter, host, {"PROGRAMM", " Signalton", "ENDE."}, clock, {500, false});
    EXPECT_EQ(end, RunEnd::Aborted);
    EXPECT_EQ(host.lineTimes, std::vector<std::uint32_t>{500});
    // The pause is slept in slices with the abort tested in between, so the run may end up to one
    // slice late, but not as late as 1000.
    EXPECT_LE(clock.milliseconds(), 700u + Interpreter::kPollSliceMs);
    EXPECT_FALSE(interpreter.isRunning());
}

TEST_F(ProgramRunnerTest, EmptyProgramEndsAtOnce)
{
    EXPECT_EQ(runProgram(interpreter, host, {}, clock, {500, false}), RunEnd::Finished);
    EXPECT_TRUE(host.lineTimes.empty());
}

} // namespace
} // namespace tovk
