/*
 * Drives an interpreter through a program: each step returns the index of the next line, so loops
 * and branches are just jumps, and a negative index means the run was aborted. A run ends normally
 * once the index reaches the line count. startRun must come before the first step, and endRun
 * follows the last one after an abort too.
 */
#include "tovk/runner/program_runner.h"

#include <algorithm>

namespace tovk {

namespace {

// The pause between two lines, polling the abort condition meanwhile.
bool pauseUnlessAborted(InterpreterHost& host, kubel::Clock& clock, std::uint32_t ms)
{
    const auto start = clock.milliseconds();
    for (;;) {
        if (host.abortRequested()) return false;
        const auto elapsed = clock.elapsedSince(start);
        if (elapsed >= ms) return true;
        // Never sleeps past the end: with ms 500 and elapsed 495 at most 5 ms remain.
        clock.sleepMilliseconds(std::min(ms - elapsed, Interpreter::kPollSliceMs));
    }
}

} // namespace

RunEnd runProgram(Interpreter& interpreter, InterpreterHost& host, const std::vector<ProgramLine>& lines,
                  kubel::Clock& clock, RunPacing pacing)
{
    const int lineCount = static_cast<int>(lines.size());
    const std::uint32_t pause = std::max<std::uint32_t>(pacing.commandTimeMs, kShortestTimerMs);
    interpreter.startRun(host, lines);
    RunEnd end = RunEnd::Finished;
    int line = 0;
    while (line < lineCount) {
        if (!pacing.noDelay && !pauseUnlessAborted(host, clock, pause)) {
            end = RunEnd::Aborted;
            break;
        }
        const int next = interpreter.step(line);
        if (next < 0) {
            end = RunEnd::Aborted;
            break;
        }
        line = next;
    }
    interpreter.endRun();
    // An abort outranks a program fault: Aborted stays even when programError is set.
    if (end == RunEnd::Finished && interpreter.runState().programError) end = RunEnd::ProgramError;
    return end;
}

} // namespace tovk
