#pragma once

#include "tovk/interpreter/run_state.h"
#include "tovk/program/program_line.h"

#include <string>

namespace tovk {

// One line of tovk-run --trace for an executed line: its index, its text
// behind the indentation and Zahl after it, then the pass counters of the
// loops open after it, outermost first:
//   "3: Zahl + 1  [Zahl=4]"
//   "5: Bis Zahl = 3  [Zahl=1]  [Durchlauf=2]"
//   "7: Zahl + 1  [Zahl=2]  [Durchlauf=1,3]"   (two loops)
// Windows-1252 bytes, like the line.
std::string traceLine(int index, const ProgramLine& line, int zahl, const RunState& run);

} // namespace tovk
