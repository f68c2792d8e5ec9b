#pragma once

#include "tovk/program/program_line.h"

#include <set>
#include <vector>

namespace tovk {

class Interpreter;
class InterpreterHost;

// Pause, single step and breakpoints around the interpreter's steps, for a
// host that executes one line per tick of the command time. Pausing and
// breakpoints take effect between lines: a line that has begun (a "Warte")
// runs to its end, or until it is aborted.
//
// - A breakpoint stops the run before its line, as Pause does; Resume or a
//   single step then executes that line.
// - A single step executes exactly the next line and leaves the run paused
//   (or ended, when that was the last line).
// - While paused, the host shows the next line.
class RunControl {
public:
    enum class State { Running, Paused, Ended, Aborted };

    explicit RunControl(Interpreter& interpreter) : interpreter_(interpreter) {}

    // Starts a run at line 0, running or paused before its first line.
    void start(InterpreterHost& host, const std::vector<ProgramLine>& lines, bool paused);
    void setBreakpoints(std::set<int> lines) { breakpoints_ = std::move(lines); }

    // One tick while running: executes the next line, then pauses if a
    // breakpoint stands on the line after it. Does nothing unless running.
    State tick();
    // Executes the next line whatever the state (unless ended or aborted)
    // and pauses after it. Ignored while a line executes.
    State singleStep();
    void pause();
    void resume();
    void end();

    State state() const { return state_; }
    bool executing() const { return executing_; }
    // The line that executes next (while running or paused), the line being
    // executed (during a step), the line count at the end.
    int nextLine() const { return next_; }
    int lineCount() const { return lineCount_; }

private:
    State execute();
    void pauseBefore(int line);

    Interpreter& interpreter_;
    std::set<int> breakpoints_;
    State state_ = State::Ended;
    int next_ = 0;
    int lineCount_ = 0;
    bool executing_ = false;
};

} // namespace tovk
