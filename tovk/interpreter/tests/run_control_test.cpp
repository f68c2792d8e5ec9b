/*
 * Steps small programs through RunControl and checks the interpreter's readings, outputs and
 * trace. The stepping tests follow one pattern: start with the fixture as host, advance by tick()
 * or singleStep(), then compare the state, the next line and Zahl. program() puts PROGRAMM at
 * index 0 and ENDE. behind the given lines, so the first given text has index 1. The clock and the
 * host are part of the fixture too, which lets a test time a wait or abort it halfway.
 */
#include "interpreter_fixture.h"
#include "tovk/interpreter/run_control.h"
#include "tovk/interpreter/trace_line.h"

namespace tovk::test {
namespace {

using State = RunControl::State;

class RunControlTest : public InterpreterTest {
protected:
    RunControl control{interpreter};
    std::vector<ProgramLine> lines = program({"Zahl = 1", "Zahl + 1", "Zahl + 1"});

    void SetUp() override
    {
        useSimulation();
        // Zahl starts from a known 0, so its value later tells which lines have run.
        interpreter.setZahl(0);
    }
};

TEST_F(RunControlTest, ASingleStepExecutesExactlyOneLineAndShowsTheNext)
{
    control.start(host, lines, true);
    EXPECT_EQ(control.state(), State::Paused);
    EXPECT_EQ(host.shownLines.back(), "    0  PROGRAMM");

    // The first step executes only PROGRAMM, so Zahl is still 0. The second one executes "Zahl =
    // 1".
    EXPECT_EQ(control.singleStep(), State::Paused);
    EXPECT_EQ(control.nextLine(), 1);
    EXPECT_EQ(interpreter.zahl(), 0);
    EXPECT_EQ(control.singleStep(), State::Paused);
    EXPECT_EQ(interpreter.zahl(), 1);
    EXPECT_EQ(control.nextLine(), 2);
    EXPECT_EQ(host.shownLines.back(), "    2  Zahl + 1");

    // Ticks of the command time do nothing while paused.
    EXPECT_EQ(control.tick(), State::Paused);
    EXPECT_EQ(interpreter.zahl(), 1);

    control.resume();
    while (control.tick() == State::Running) {}
    EXPECT_EQ(control.state(), State::Ended);
    EXPECT_EQ(interpreter.zahl(), 3);
}

TEST_F(RunControlTest, ABreakpointStopsBeforeItsLineAndResumeExecutesIt)
{
    control.setBreakpoints({2});
    control.start(host, lines, false);
    EXPECT_EQ(control.tick(), State::Running);
    EXPECT_EQ(control.tick(), State::Paused);
    EXPECT_EQ(control.nextLine(), 2);
    EXPECT_EQ(interpreter.zahl(), 1);
    EXPECT_EQ(host.shownLines.back(), "    2  Zahl + 1");

    control.resume();
    EXPECT_EQ(control.tick(), State::Running); // line 2 itself does not stop again
    EXPECT_EQ(interpreter.zahl(), 2);
    EXPECT_EQ(control.nextLine(), 3);
}

TEST_F(RunControlTest, ABreakpointOnTheFirstLinePausesAtTheStart)
{
    control.setBreakpoints({0});
    control.start(host, lines, false);
    EXPECT_EQ(control.state(), State::Paused);
    EXPECT_EQ(control.nextLine(), 0);
}

TEST_F(RunControlTest, PauseTakesEffectBeforeTheNextLine)
{
    control.start(host, lines, false);
    control.tick();
    control.pause();
    EXPECT_EQ(control.state(), State::Paused);
    EXPECT_EQ(host.shownLines.back(), "    1  Zahl = 1");
    control.tick();
    EXPECT_EQ(interpreter.zahl(), 0);
}

TEST_F(RunControlTest, AWaitInStepModeCountsDownItsTime)
{
    const auto waiting = program({"Warte 1 Sekunden", "Zahl = 5"});
    control.start(host, waiting, true);
    // Gets PROGRAMM out of the way, so that the time measured below belongs to the wait alone.
    control.singleStep();
    const auto before = clock.milliseconds();
    // One step covers the whole wait and returns only after its 1000 ms. The text is renewed each
    // quarter second, from 1.00 down to 0.25, and no 0.00 is shown.
    EXPECT_EQ(control.singleStep(), State::Paused);
    EXPECT_GE(clock.elapsedSince(before), 1000u);
    EXPECT_EQ(host.waitTexts, (std::vector<std::string>{"Warte noch  1.00 Sekunden", "Warte noch  0.75 Sekunden",
                                                        "Warte noch  0.50 Sekunden", "Warte noch  0.25 Sekunden"}));
    EXPECT_EQ(control.nextLine(), 2);
    EXPECT_EQ(interpreter.zahl(), 0);
}

TEST_F(RunControlTest, AWaitInStepModeCanBeStopped)
{
    const auto waiting = program({"Warte 10 Sekunden", "Zahl = 5"});
    control.start(host, waiting, true);
    control.singleStep();
    const auto before = clock.milliseconds();
    // Becomes true 600 ms into a wait of 10 seconds. The step must notice it while waiting, so it
    // has to be back before 1000 ms have passed.
    host.abortWhen = [&] { return clock.elapsedSince(before) >= 600; };
    EXPECT_EQ(control.singleStep(), State::Aborted);
    EXPECT_LT(clock.elapsedSince(before), 1000u);
    // Aborted is final: a further step does not go on to "Zahl = 5".
    EXPECT_EQ(control.singleStep(), State::Aborted);
    EXPECT_EQ(interpreter.zahl(), 0);
}

TEST_F(InterpreterTest, LastReadingsAreTheValuesTheProgramReadAndNothingMore)
{
    useDevice();
    // The device counts its channels from 1 and LastReadings from 0, so C is channel 3 here and
    // analog[2] below.
    kubel.analog[3] = 77;
    kubel.inputs = 0b1010;
    run(program({"Wenn C-Eingang > 5 Dann", "Sonst", "EndeWenn", "Wenn Eingang 1 = I Dann", "Sonst", "EndeWenn"}));
    const LastReadings& last = interpreter.lastReadings();
    EXPECT_EQ(last.analog[2], 77);
    EXPECT_EQ(last.analog[0], -1); // never read, so nothing to show
    // The condition asks for input 1 only, but one reading brings the bits of the four inputs
    // together.
    EXPECT_EQ(last.digitalInputs, 0b1010);
    EXPECT_EQ(last.startButton, -1);
    EXPECT_EQ(kubel.analogReads[3], 2); // the condition's own two readings
    EXPECT_EQ(kubel.analogReads[1], 0);

    run(program({}));
    EXPECT_EQ(interpreter.lastReadings().analog[2], -1); // a new run starts empty
}

TEST_F(InterpreterTest, SwitchingOutputsOffSendsTheBytesOfAllOutputsOff)
{
    useDevice();
    // Leaves an output on, so that the 0 expected below can only come from switching off.
    run(program({"Ausgang 1 = I"}));
    interpreter.switchOutputsOff();
    // back() on an empty vector is undefined, so the test has to end here if nothing was sent.
    ASSERT_FALSE(kubel.outputPatterns.empty());
    EXPECT_EQ(kubel.outputPatterns.back(), 0);
    EXPECT_EQ(link.io().outputPattern, 0);
}

TEST_F(InterpreterTest, TheTraceHookSeesEveryExecutedLineWithItsLoopPasses)
{
    useSimulation();
    interpreter.setZahl(0);
    std::vector<std::string> trace;
    // The hook runs after its line has been executed, so Zahl and the counters already include the
    // line's effect.
    interpreter.setTraceHook([&](int index, const ProgramLine& line) {
        trace.push_back(traceLine(index, line, interpreter.zahl(), interpreter.runState()));
    });
    run(program({"Wiederhole ", "\t Zahl + 1", "Bis Durchl\xE4ufe = 2"}));
    // The first Bis line shows pass 2 because it has already opened the next pass. The second one
    // meets its condition and closes the loop, so the counter part is gone.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "0: PROGRAMM  [Zahl=0]",
                         "1: Wiederhole   [Zahl=0]  [Durchlauf=1]",
                         "2: Zahl + 1  [Zahl=1]  [Durchlauf=1]",
                         "3: Bis Durchl\xE4ufe = 2  [Zahl=1]  [Durchlauf=2]",
                         "2: Zahl + 1  [Zahl=2]  [Durchlauf=2]",
                         "3: Bis Durchl\xE4ufe = 2  [Zahl=2]",
                         "4: ENDE.  [Zahl=2]",
                     }));
}

TEST(TraceLine, ListsThePassesOfNestedLoopsOutermostFirst)
{
    RunState run;
    run.loopDepth = 2;
    // Counters are stored by depth from 1 on: slot 1 is the outer loop, slot 2 the inner one,
    // which gives "1,3".
    run.passCounters[1] = 1;
    run.passCounters[2] = 3;
    EXPECT_EQ(traceLine(7, "\t\t Zahl + 1", 2, run), "7: Zahl + 1  [Zahl=2]  [Durchlauf=1,3]");
}

} // namespace
} // namespace tovk::test
