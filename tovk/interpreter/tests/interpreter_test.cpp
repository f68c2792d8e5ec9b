#include "interpreter_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tovk::test {
namespace {

struct ZahlCase {
    int start;
    std::string statement;
    int expected;
};

class ZahlArithmetic : public InterpreterTest, public ::testing::WithParamInterface<ZahlCase> {};

TEST_P(ZahlArithmetic, ComputesModulo256)
{
    // The device has to be in place with A at 3 before the run, because some cases use A-Eingang
    // as their operand. The start value is set directly, not by a statement, so that each case
    // tests one statement alone.
    useDevice();
    kubel.analog[1] = 3;
    interpreter.setZahl(GetParam().start);
    run(program({GetParam().statement}));
    EXPECT_EQ(interpreter.zahl(), GetParam().expected) << GetParam().statement;
}

// Results wrap around: 0 - 2 gives 254, and 200 * 2 = 400 gives 144. OIOI sets only the low four
// bits, so 255 (1111 1111) becomes 1111 0101 = 245. The twenty nines are 255 modulo 256, and 3 *
// 255 = 765 leaves 253. Were 256 reduced before dividing, 88 / 256 would be a division by 0 and
// leave 88 instead of 0.
INSTANTIATE_TEST_SUITE_P(Statements, ZahlArithmetic,
                         ::testing::Values(ZahlCase{255, "Zahl + 2", 1}, ZahlCase{0, "Zahl - 2", 254},
                                           ZahlCase{200, "Zahl * 2", 144}, ZahlCase{255, "Zahl = OIOI", 245},
                                           ZahlCase{7, "Zahl / 2", 3}, ZahlCase{10, "Zahl - A-Eingang", 7},
                                           ZahlCase{0, "Zahl = A-Eingang", 3}, ZahlCase{1, "Zahl = 300", 44},
                                           // Numbers above 255 divide whole; only the stored result is
                                           // taken modulo 256, also for numbers beyond any integer.
                                           ZahlCase{88, "Zahl / 256", 0}, ZahlCase{200, "Zahl / 100", 2},
                                           ZahlCase{3, "Zahl * 99999999999999999999", 253},
                                           ZahlCase{100, "Zahl + 300", 144},
                                           // Division by 0, an invalid operand or operator: Zahl unchanged.
                                           ZahlCase{7, "Zahl / 0", 7}, ZahlCase{5, "Zahl = abc", 5},
                                           ZahlCase{5, "Zahl % 2", 5},
                                           // A small "z" is no statement.
                                           ZahlCase{5, "zahl = 9", 5}));

TEST_F(InterpreterTest, ZahlAndStopwatchCarryOverToTheNextRun)
{
    useSimulation();
    // The stopwatch is stopped after one second, so the second run can read a fixed 1.0 from it.
    // Neither Zahl nor the elapsed time is reset when a run starts.
    run(program({"Zahl = 42", "Uhr Start", "Warte 1 Sekunden", "Uhr Stop"}));
    run(program({"Zahl + 1", "Schreibe Zahl Zeit,D"}));
    EXPECT_EQ(interpreter.zahl(), 43);
    EXPECT_EQ(host.results, std::vector<std::string>{" 43  1.0"});
}

// An unplugged adapter must not read as inputs at 0 V and steer the program.
TEST_F(InterpreterTest, AVanishedPortStopsTheRunAfterTheLineThatFoundIt)
{
    useDevice();
    const auto lines = program({"Zahl = 1", "Ausgang 0 = I", "Zahl = 2"});
    // Stepped by hand so that the port can vanish between two lines. step() returns the index of
    // the next line, or -1 when the run is to stop; here the output statement at index 2 finds the
    // loss and "Zahl = 2" never executes.
    interpreter.startRun(host, lines);
    EXPECT_EQ(interpreter.step(0), 1);
    EXPECT_EQ(interpreter.step(1), 2);
    port.unplug();
    EXPECT_EQ(interpreter.step(2), -1);
    interpreter.endRun();
    EXPECT_EQ(interpreter.zahl(), 1);
    EXPECT_EQ(host.messages.texts(), std::vector<std::string>{"Verbindung zum Kubel unterbrochen."});
}

// A device known by its path alone that came back between two lines (the
// window's reconnect runs while a Warte waits) may be another one: the run
// stops as for a lost link.
TEST_F(InterpreterTest, ADeviceBackAtItsPathAloneStopsTheRun)
{
    // The process id in the name keeps test processes that run at the same time from sharing, and
    // removing, one file.
    const auto device = std::filesystem::temp_directory_path() / ("kubel-run-" + std::to_string(::getpid()));
    std::ofstream(device).put('\n');
    ::setenv("KUBEL_COM1", device.c_str(), 1);
    // The variable must be set while the device is opened and is taken away directly afterwards,
    // so that later tests in this process do not inherit it.
    useDevice();
    ::unsetenv("KUBEL_COM1");
    const auto lines = program({"Zahl = 1", "Zahl = A-Eingang", "Zahl = 2"});
    interpreter.startRun(host, lines);
    EXPECT_EQ(interpreter.step(0), 1);
    port.unplug();
    link.readDigitalInputs(); // the live view finds the port gone
    port.plug();
    // The reconnect itself succeeds, and still the next step gives -1: a working link is not
    // enough to carry on a run that began before the loss.
    EXPECT_TRUE(link.reconnect());
    EXPECT_EQ(interpreter.step(1), -1);
    interpreter.endRun();
    std::filesystem::remove(device);
    EXPECT_EQ(host.messages.texts(), std::vector<std::string>{"Verbindung zum Kubel unterbrochen."});
}

TEST_F(InterpreterTest, RandomValuesFollowTheFixedGenerator)
{
    useSimulation();
    // State 1 × 22695477 + 1 = 22695478; >> 16 gives 346, modulo 256 90.
    run(program({"Schreibe Zufallswert"}));
    EXPECT_EQ(host.results, std::vector<std::string>{" 90"});
    // The state shows that the statement took exactly one draw; a second one would have moved it
    // on to 2156045615.
    EXPECT_EQ(interpreter.random().state(), 22695478u);
}

TEST(RandomGeneratorTest, DrawsTheFixedSequenceFromStateOne)
{
    // Worked out by hand from state := state * 22695477 + 1 (mod 2^32),
    // draw = (state >> 16) & 32767.
    const struct {
        std::uint32_t state;
        int draw;
    } expected[] = {
        {22695478u, 346}, {2156045615u, 130}, {2867233980u, 10982}, {71484141u, 1090}, {2911408402u, 11656}};
    // A new generator stands at state 1. next() moves the state first and draws from the new one,
    // so each state is compared after its draw.
    RandomGenerator generator;
    for (const auto& step : expected) {
        EXPECT_EQ(generator.next(), step.draw);
        EXPECT_EQ(generator.state(), step.state);
    }
}

TEST_F(InterpreterTest, OutputStatementsWriteTheRecordedPattern)
{
    useDevice();
    interpreter.setZahl(21);
    // Eight statements leave seven patterns: 5, 13 (+8), 12 (-1), 8 and 12 (output 2 toggled
    // twice), 12 again for the output 7 that does not exist, and 4 (12 with bit 3 inverted).
    // "nichts" writes nothing at all, whereas output 7 still sends the unchanged pattern.
    run(program({"Ausg\xE4nge = Zahl", "Ausgang 3 = I", "Ausgang 0 = O", "Ausgang 2 = T", "Ausgang 2 = T",
                 "Ausgang 7 = I", "Ausg\xE4nge = TXXX", "Ausg\xE4nge = nichts"}));
    // 21 = 1 0101: outputs 0 and 2; then 3 on, 0 off, 2 toggled twice, 7
    // changes nothing, T inverts output 3.
    EXPECT_EQ(kubel.outputPatterns, (std::vector<int>{5, 13, 12, 8, 12, 12, 4}));
    EXPECT_EQ(link.io().outputPattern, 4);
}

TEST_F(InterpreterTest, RandomOutputIsOneOfTheFour)
{
    useDevice();
    // Starting from 0 leaves only the drawn output in the pattern: output 2 is bit 2, hence 4.
    link.io().outputPattern = 0;
    run(program({"Ausgang zufallswert = I"}));
    // The first draw is 346; 346 modulo 4 is 2.
    EXPECT_EQ(kubel.outputPatterns, std::vector<int>{4});
}

TEST_F(InterpreterTest, OutputsAreRecordedInTheSimulationToo)
{
    useSimulation();
    // All outputs start on, so the test also sees bits being cleared: IOIO makes 10 of 15, and
    // output 0 then adds 1 for 11.
    link.io().outputPattern = 15;
    run(program({"Ausg\xE4nge = IOIO", "Ausgang 0 = I"}));
    EXPECT_EQ(link.io().outputPattern, 11);
}

TEST_F(InterpreterTest, LoopWithOnePassRunsItsBodyOnce)
{
    useSimulation();
    run(program({"Wiederhole ", "\t Signalton", "Bis Durchl\xE4ufe = 1"}));
    EXPECT_EQ(host.beeps, 1);
    // The pass counter begins anew for this loop: three more beeps on top of the first one make 4.
    // A counter carried over from the first run would end the loop early.
    run(program({"Wiederhole ", "\t Signalton", "Bis Durchl\xE4ufe = 3"}));
    EXPECT_EQ(host.beeps, 4);
    EXPECT_EQ(interpreter.runState().loopDepth, 0);
}

TEST_F(InterpreterTest, StepShowsLineDepthAndPassCounter)
{
    useSimulation();
    run(program({"Wiederhole ", "\t Signalton", "Bis Durchl\xE4ufe = 2"}));
    // The lines shown are 0, 1, 2, 3 and then 2 again: "Bis" jumps back to the first body line,
    // not to "Wiederhole", which would open a second loop level. The size is checked first because
    // place 4 is read below.
    ASSERT_GE(host.shownLines.size(), 5u);
    EXPECT_EQ(host.shownLines[0], "    0  PROGRAMM");
    EXPECT_EQ(host.shownLines[2], "    2  Signalton");
    EXPECT_EQ(host.shownDepths[2], 1);
    EXPECT_EQ(host.shownPasses[2], 1);
    EXPECT_EQ(host.shownLines[4], "    2  Signalton");
    EXPECT_EQ(host.shownPasses[4], 2);
}

// The lines are written out with their indentation because Wenn, Sonst and EndeWenn find each
// other by it. Whichever branch is taken, "Ende" follows, which shows that the run went on behind
// the block.
std::vector<ProgramLine> decisionProgram(const std::string& condition)
{
    return {"PROGRAMM",           " Wenn " + condition + " Dann",
            "\t Schreibe 'ja'",   " Sonst",
            "\t Schreibe 'nein'", " EndeWenn",
            " Schreibe 'Ende'",   "ENDE."};
}

TEST_F(InterpreterTest, FalseDecisionContinuesBehindSonst)
{
    useSimulation();
    run(decisionProgram("Zahl = 1"));
    EXPECT_EQ(host.results, (std::vector<std::string>{"nein", "Ende"}));
    EXPECT_EQ(interpreter.runState().decisionDepth, 0);
}

TEST_F(InterpreterTest, TrueDecisionJumpsFromSonstToEndeWenn)
{
    useSimulation();
    // Zahl is 0 in a fresh interpreter, so the condition holds. The depth of 0 afterwards shows
    // that the jump from "Sonst" still closes the decision.
    run(decisionProgram("Zahl = 0"));
    EXPECT_EQ(host.results, (std::vector<std::string>{"ja", "Ende"}));
    EXPECT_EQ(interpreter.runState().decisionDepth, 0);
}

TEST_F(InterpreterTest, FalseDecisionWithoutSonstGoesToItsEnd)
{
    useSimulation();
    run(program({"Wenn Zahl = 1 Dann", "\t Schreibe 'ja'", "EndeWenn", "Schreibe 'Ende'"}));
    EXPECT_EQ(host.results, std::vector<std::string>{"Ende"});
}

TEST_F(InterpreterTest, NestedDecisionsFindTheirOwnLinesByIndentation)
{
    useSimulation();
    // The outer condition is true and the inner one false. The inner search must stop at the
    // "Sonst" with one tab; the outer "Sonst" is then reached from the true branch and skips 'c'.
    // Matching by keyword alone could pick the wrong block.
    run({"PROGRAMM", " Wenn Zahl = 0 Dann", "\t Wenn Zahl = 1 Dann", "\t\t Schreibe 'a'", "\t Sonst",
         "\t\t Schreibe 'b'", "\t EndeWenn", " Sonst", "\t Schreibe 'c'", " EndeWenn", "ENDE."});
    EXPECT_EQ(host.results, std::vector<std::string>{"b"});
}

TEST_F(InterpreterTest, EndLineIsNeverTakenForEnde)
{
    useSimulation();
    // A false decision finds no "Ende" line: "ENDE." does not count.
    const auto lines = program({"Wenn Zahl = 1 Dann", "Signalton"});
    // With no line to jump to, the run ends: the last index equals the line count, and Signalton
    // is never reached.
    const auto outcome = run(lines);
    EXPECT_EQ(host.messages.texts(), std::vector<std::string>{"Wenn-Dann-Sonst-Fehler..."});
    EXPECT_EQ(outcome.last, static_cast<int>(lines.size()));
    EXPECT_EQ(host.beeps, 0);
    // A true one runs over "ENDE." without closing the decision.
    host.messages.shown.clear();
    run(program({"Wenn Zahl = 0 Dann"}));
    EXPECT_EQ(interpreter.runState().decisionDepth, 1);
    EXPECT_TRUE(host.messages.texts().empty());
}

TEST_F(InterpreterTest, StructureErrorsShowTheirMessages)
{
    useSimulation();
    // "Sonst" after a true branch without an "Ende" line: the run ends.
    auto outcome = run(program({"Wenn Zahl = 0 Dann", "Sonst", "Signalton"}));
    // Three statements with the first and the last line make five lines, so 5 stands for the end
    // of the program.
    EXPECT_EQ(outcome.last, 5);
    EXPECT_EQ(host.beeps, 0);
    // "Ende" without a decision: message, then on with the next line.
    run(program({"EndeWenn", "Signalton"}));
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(interpreter.runState().decisionDepth, 0);
    // The messages of both runs are in this list. The fault at "Sonst" and the one at "Ende" have
    // different texts, although both concern a decision.
    EXPECT_EQ(host.messages.texts(), (std::vector<std::string>{"Sonst-Fehler...", "Wenn-Dann-Sonst-Fehler..."}));
}

TEST_F(InterpreterTest, OpenCasesKeepTheProgramRunning)
{
    useSimulation();
    // "Bis" without a loop does nothing; "Sonst" without a decision skips
    // to the "Ende" of its own indentation.
    run(program({"Bis Tastendruck", "Sonst", "Schreibe 'nein'", "EndeWenn", "Schreibe 'weiter'"}));
    EXPECT_EQ(host.results, std::vector<std::string>{"weiter"});
    // The single message comes from "EndeWenn": "Sonst" jumped there without complaint, but there
    // was no open decision left to close.
    EXPECT_EQ(host.messages.texts(), std::vector<std::string>{"Wenn-Dann-Sonst-Fehler..."});
}

TEST_F(InterpreterTest, NestingDeeperThan100EndsTheRunWithAMessage)
{
    useSimulation();
    // One loop more than kMaxNesting. Depth 100 uses the last entry of the state's arrays, so the
    // 101st "Wiederhole" must be refused before it is stored.
    std::vector<std::string> loops(101, "Wiederhole ");
    loops.push_back("Signalton");
    const auto lines = program(loops);
    const auto outcome = run(lines);
    EXPECT_EQ(outcome.last, static_cast<int>(lines.size()));
    EXPECT_EQ(host.beeps, 0);
    EXPECT_EQ(interpreter.runState().loopDepth, 100);
    ASSERT_EQ(host.messages.texts().size(), 1u);
    // rfind with position 0 tests the beginning only; the rest of the message is left open.
    EXPECT_EQ(host.messages.texts()[0].rfind("Wiederhole-Bis-Fehler...", 0), 0u);

    std::vector<std::string> decisions(101, "Wenn Zahl = 0 Dann");
    run(program(decisions));
    EXPECT_EQ(interpreter.runState().decisionDepth, 100);
    EXPECT_EQ(host.messages.texts().size(), 2u);
}

TEST_F(InterpreterTest, WaitShowsQuarterSecondTexts)
{
    useSimulation();
    const auto start = clock.milliseconds();
    run(program({"Warte 2.5 Sekunden"}));
    EXPECT_EQ(clock.milliseconds() - start, 2500u);
    // 2500 ms in quarters of a second give ten texts, from 2.50 down to 0.25. No text for 0.00
    // appears at the end.
    const std::vector<std::string> expected = {"Warte noch  2.50 Sekunden", "Warte noch  2.25 Sekunden",
                                               "Warte noch  2.00 Sekunden", "Warte noch  1.75 Sekunden",
                                               "Warte noch  1.50 Sekunden", "Warte noch  1.25 Sekunden",
                                               "Warte noch  1.00 Sekunden", "Warte noch  0.75 Sekunden",
                                               "Warte noch  0.50 Sekunden", "Warte noch  0.25 Sekunden"};
    EXPECT_EQ(host.waitTexts, expected);
}

TEST_F(InterpreterTest, WaitThatOvershootsItsEndShowsNoZeroText)
{
    useSimulation();
    // A real clock wakes a little late; the last text stays "0.25".
    host.abortWhen = [&] {
        // The abort question serves only as a hook that runs during the wait: it moves the clock 7
        // ms further and never asks for an abort. The wait therefore passes its end instead of
        // meeting it exactly.
        clock.advance(7);
        return false;
    };
    run(program({"Warte 0.3 Sekunden"}));
    EXPECT_EQ(host.waitTexts, std::vector<std::string>{"Warte noch  0.25 Sekunden"});
}

TEST_F(InterpreterTest, WaitSleepsInSlicesAndStopsAtOnceOnAbort)
{
    useSimulation();
    int polls = 0;
    const auto start = clock.milliseconds();
    // The abort is asked for by elapsed time, not by a number of polls, so the test holds for
    // different slice lengths. The count of polls is checked separately: 70 in about 700 ms means
    // roughly one every 10 ms.
    host.abortWhen = [&] {
        ++polls;
        return clock.milliseconds() - start >= 700;
    };
    const auto outcome = run(program({"Warte 2.5 Sekunden", "Signalton"}));
    EXPECT_TRUE(outcome.aborted());
    // Stopped within one slice of the abort.
    EXPECT_GE(clock.milliseconds() - start, 700u);
    EXPECT_LE(clock.milliseconds() - start, 700u + Interpreter::kPollSliceMs);
    EXPECT_GE(polls, 70); // never longer than a slice between two polls
    EXPECT_EQ(host.beeps, 0);
    EXPECT_GE(host.discards, 2); // at the start, and at the abort
}

TEST_F(InterpreterTest, AbortedLineIsNotExecuted)
{
    useSimulation();
    // The abort is already wanted when the run begins, so a single step is counted and no
    // statement takes effect.
    host.abortWhen = [] { return true; };
    const auto outcome = run(program({"Signalton"}));
    EXPECT_TRUE(outcome.aborted());
    EXPECT_EQ(outcome.steps, 1);
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(InterpreterTest, LongAndNegativeWaitsAreBounded)
{
    useSimulation();
    const auto start = clock.milliseconds();
    run(program({"Warte -3 Sekunden"}));
    EXPECT_EQ(clock.milliseconds(), start);
    // The start time can be used again because the negative wait took no time; the full 100000 ms
    // belong to this wait.
    run(program({"Warte 100 Sekunden"}));
    EXPECT_EQ(clock.milliseconds() - start, 100000u);
}

TEST_F(InterpreterTest, TimeConditionBecomesTrueFiveSecondsAfterStart)
{
    useSimulation();
    // The comparison is strict. After ten passes the time is exactly 5.0 and the loop goes on; the
    // eleventh pass brings 5.5, which is what gets written.
    run(program({"Uhr Start", "Wiederhole ", "\t Warte 0.5 Sekunden", "Bis Zeit > 5 Sekunden", "Schreibe Zeit"}));
    EXPECT_EQ(host.results, std::vector<std::string>{"  5.5"});
}

TEST_F(InterpreterTest, KeyPressEndsALoopAndStartDiscardsOldPresses)
{
    useSimulation();
    host.keyPresses = 1; // pressed before the run: forgotten at the start
    int tests = 0;
    // The press comes with the third test of the condition. Had the one from before the run
    // survived, the loop would have ended at the first test and the count would be 1.
    host.onKeyTest = [&] {
        if (++tests == 3) host.keyPresses = 1;
    };
    run(program({"Wiederhole ", "\t Warte 0.1 Sekunden", "Bis Tastendruck"}));
    EXPECT_EQ(tests, 3);
}

TEST_F(InterpreterTest, WriteUsesTheSettingsFormatsAndWrapsByWidth)
{
    useDevice();
    kubel.analog[1] = 7;
    settings.writeAnalogInBits = true;
    host.fits = [](std::string_view t) { return t.size() <= 6; };
    run(program({"Schreibe A-Eingang 'Messwert' A-Eingang,D", "Neues Blatt", "Schreibe A-Eingang"}));
    EXPECT_EQ(host.clears, 1);
    // "Neues Blatt" removed the earlier results, so only the last write remains. With the bit
    // setting on, 7 is written as OIII; without it the text would be "  7".
    EXPECT_EQ(host.results, std::vector<std::string>{"OIII"});
}

TEST_F(InterpreterTest, WrappedResultIsSplitIntoEntries)
{
    useDevice();
    kubel.analog[1] = 7;
    host.fits = [](std::string_view t) { return t.size() <= 6; };
    run(program({"Schreibe A-Eingang 'Messwert' A-Eingang"}));
    // The whole text is "  7Messwert  7", 14 characters. At a width of 6 it breaks into 6, 6 and
    // 2, inside the word and without dropping the blanks at the break.
    EXPECT_EQ(host.results, (std::vector<std::string>{"  7Mes", "swert ", " 7"}));
}

TEST_F(InterpreterTest, CommentsAndUnknownLinesDoNothing)
{
    useDevice();
    // Forgets whatever was sent while the device was set up, so that a single byte written by one
    // of these lines would show.
    port.clearWritten();
    run(program({"; Signalton", "\t! Ausgang 0 = I", "Unsinn", "\x01\xFF", "", "ENDE"}));
    EXPECT_EQ(host.beeps, 0);
    EXPECT_TRUE(port.written().empty());
}

struct ConditionCase {
    std::string condition;
    bool expected;
};

class ConditionValues : public InterpreterTest, public ::testing::WithParamInterface<ConditionCase> {};

// Device: inputs 0100, A 100, B 50, C 30, D 200, start button pressed; Zahl 127.
TEST_P(ConditionValues, DecideTheBranch)
{
    useDevice();
    interpreter.setZahl(127);
    run(decisionProgram(GetParam().condition));
    // Guards front(), which must not be called on an empty list.
    ASSERT_FALSE(host.results.empty());
    EXPECT_EQ(host.results.front(), GetParam().expected ? "ja" : "nein") << GetParam().condition;
}

// The large numbers are chosen so that taking them modulo 256 would turn the answer round: 383
// would become 127 and equal Zahl, 300 would become 44, 356 would become 100 and 260 would become
// 4. The inputs 0100 count as 4, and X in a pattern matches either level. "Durchläufe < 5" is
// false although the counter is 0.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionValues,
    ::testing::Values(ConditionCase{"Tastendruck", false}, ConditionCase{"Eingang 2 = I", true},
                      ConditionCase{"Eingang 2 = O", false}, ConditionCase{"Eingang 0 = O", true},
                      ConditionCase{"Eingang 9 = I", false}, ConditionCase{"Zahl = 127", true},
                      ConditionCase{"Zahl < 127", false}, ConditionCase{"Zahl > 100", true},
                      ConditionCase{"Zahl = XXXXXXXX", true}, ConditionCase{"Zahl ! 5", false},
                      ConditionCase{"Zahl = abc", false}, ConditionCase{"A-Eingang > B-Eingang", true},
                      ConditionCase{"A-Eingang < 100", false}, ConditionCase{"C-Eingang = 30", true},
                      ConditionCase{"D-Eingang = 200", true}, ConditionCase{"B-Eingang = XXXX", true},
                      ConditionCase{"Eing\xE4nge = OIOO", true}, ConditionCase{"Eing\xE4nge = XIXX", true},
                      ConditionCase{"Eing\xE4nge = XOXX", false}, ConditionCase{"Eing\xE4nge > 3", true},
                      ConditionCase{"StartTaster  = I", true}, ConditionCase{"StartTaster  = O", false},
                      ConditionCase{"Durchl\xE4ufe = 0", true}, ConditionCase{"Durchl\xE4ufe = 1", false},
                      ConditionCase{"Durchl\xE4ufe < 5", false}, ConditionCase{"Zeit < 1 Sekunden", true},
                      ConditionCase{"Zeit = 0.5 Sekunden", false}, ConditionCase{"Unsinn", false},
                      // Numbers above 255 are compared whole, not modulo 256.
                      ConditionCase{"Zahl = 383", false}, ConditionCase{"Zahl < 300", true},
                      ConditionCase{"Zahl > 99999999999999999999", false}, ConditionCase{"A-Eingang < 356", true},
                      ConditionCase{"Eing\xE4nge < 260", true}));

TEST_F(InterpreterTest, AnalogComparisonTakesAFreshReadingOfItsOwnChannel)
{
    useDevice();
    run(decisionProgram("C-Eingang = 30"));
    // The counts are kept by channel, 1..4 for A..D. One comparison costs two readings of C; a
    // change in how conditions read the device shows up here.
    EXPECT_EQ(kubel.analogReads[3], 2);
    EXPECT_EQ(kubel.analogReads[1] + kubel.analogReads[2] + kubel.analogReads[4], 0);
}

} // namespace
} // namespace tovk::test
