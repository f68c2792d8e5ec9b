/*
 * Drives the interpreter one line at a time and decides after each line whether the run goes on,
 * pauses or is over. Both tick and singleStep end in execute, which reads the index returned by
 * the interpreter: negative means aborted, the line count or more means ended. The executing flag
 * turns away a tick or step that arrives while a line is still running; a pause at that moment
 * only sets the state, and execute acts on it afterwards.
 */
#include "tovk/interpreter/run_control.h"

#include "tovk/interpreter/interpreter.h"

namespace tovk {

void RunControl::start(InterpreterHost& host, const std::vector<ProgramLine>& lines, bool paused)
{
    interpreter_.startRun(host, lines);
    lineCount_ = static_cast<int>(lines.size());
    next_ = 0;
    state_ = lineCount_ == 0 ? State::Ended : State::Running;
    if (state_ == State::Running && (paused || breakpoints_.count(0) != 0)) pauseBefore(0);
}

RunControl::State RunControl::tick()
{
    if (state_ != State::Running || executing_) return state_;
    return execute();
}

RunControl::State RunControl::singleStep()
{
    if (executing_ || state_ == State::Ended || state_ == State::Aborted) return state_;
    // Set before the line runs, so that execute finds Paused afterwards and stops before the
    // following line even without a breakpoint there.
    state_ = State::Paused;
    return execute();
}

RunControl::State RunControl::execute()
{
    executing_ = true;
    const int next = interpreter_.step(next_);
    executing_ = false;
    if (next < 0) {
        state_ = State::Aborted;
        return state_;
    }
    next_ = next;
    if (next_ >= lineCount_) {
        state_ = State::Ended;
        return state_;
    }
    // Pause may have been pressed while the line executed.
    if (state_ == State::Paused || breakpoints_.count(next_) != 0) pauseBefore(next_);
    return state_;
}

void RunControl::pauseBefore(int line)
{
    state_ = State::Paused;
    interpreter_.showPendingLine(line);
}

void RunControl::pause()
{
    if (state_ != State::Running) return;
    if (executing_)
        state_ = State::Paused; // shown once the line has ended
    else
        pauseBefore(next_);
}

void RunControl::resume()
{
    if (state_ == State::Paused) state_ = State::Running;
}

void RunControl::end()
{
    if (state_ == State::Running || state_ == State::Paused) state_ = State::Aborted;
    interpreter_.endRun();
}

} // namespace tovk
