#pragma once

#include "clock/clock.h"
#include "tovk/interpreter/interpreter.h"

#include <cstdint>
#include <vector>

namespace tovk {

// ProgramError: the program reported a fault of its own ("Sonst-Fehler...",
// "Mehr als 100 Schleifen ineinander."), whether the run stopped there or
// went on to its end.
enum class RunEnd { Finished, Aborted, ProgramError };

struct RunPacing {
    std::uint16_t commandTimeMs = 500;
    bool noDelay = false; // lines back to back ("Warte" still waits)
};

// Runs the program from line 0 as the run dialog does: one line per command
// time, the first one command time after the start, until the program has
// ended or the host's abort condition holds. A command time of 0 runs at the
// shortest timer period of 10 ms, as a window timer of period 0 would.
RunEnd runProgram(Interpreter& interpreter, InterpreterHost& host, const std::vector<ProgramLine>& lines,
                  kubel::Clock& clock, RunPacing pacing);

inline constexpr std::uint32_t kShortestTimerMs = 10;

} // namespace tovk
