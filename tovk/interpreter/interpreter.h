#pragma once

#include "tovk/interpreter/interpreter_host.h"
#include "tovk/interpreter/random_generator.h"
#include "tovk/interpreter/recorded_link.h"
#include "tovk/interpreter/run_state.h"
#include "tovk/interpreter/run_timeline.h"
#include "tovk/interpreter/stopwatch.h"
#include "tovk/interpreter/write_text.h"
#include "tovk/program/condition.h"
#include "tovk/program/program_line.h"
#include "tovk/program/statement.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tovk {

class DeviceLink;
struct ProgramSettings;

// The interpreter: executes a Tovik program line by line through the device
// link. One instance lives as long as the application, because Zahl, the
// stopwatch and the random generator carry over from run to run; each run
// has its own RunState.
//
// Where the line language leaves a case open, the interpreter keeps the
// program running and its state sound:
// - "Zahl / 0" leaves Zahl unchanged;
// - "Bis" without an open loop does nothing;
// - "Sonst" without an open decision skips to the "Ende" line of its own
//   indentation ("Sonst-Fehler..." if there is none);
// - a 101st nested loop or decision ends the run with a message;
// - "Warte" waits up to one hour; longer and negative times are cut to that;
// - a port that goes away ends the run with "Verbindung zum Kubel
//   unterbrochen." after the line that found it gone.
class Interpreter {
public:
    Interpreter(DeviceLink& link, const ProgramSettings& settings);

    // Starts a run of `lines` (copied, so the run never sees a half-edited
    // list); forgets key presses recorded so far.
    void startRun(InterpreterHost& host, const std::vector<ProgramLine>& lines);
    // Executes line `index`; the next line, the line count when the run has
    // ended, or -1 when it was aborted.
    int step(int index);
    void endRun();

    bool isRunning() const { return run_.host != nullptr; }
    // Shows line `index` in the host as a step would, without executing it:
    // the line a paused run executes next.
    void showPendingLine(int index);

    // Called after each executed line (not after an aborted one), with the
    // line's index; tovk-run --trace prints it.
    using TraceHook = std::function<void(int index, const ProgramLine& line)>;
    void setTraceHook(TraceHook hook) { trace_ = std::move(hook); }

    // Sends all outputs off, exactly as the statement "Ausgänge = OOOO"
    // does. Used when a run is stopped with the setting on.
    void switchOutputsOff();
    // The same, at the end of a run, when the settings ask for it: after a
    // stop with "outputs off on stop", after the program's end only when
    // "… also at the end" is on as well.
    void switchOutputsOffAfterRun(bool reachedEnd);

    const ProgramSettings& settings() const { return settings_; }
    // The readings this run has taken so far, and the output pattern set.
    const LastReadings& lastReadings() const { return link_.last(); }
    int outputPattern() const { return link_.io().outputPattern; }
    // The stopwatch's elapsed seconds now (running or stopped).
    double stopwatchSecondsNow() const { return stopwatch_.secondsAt(link_.clock()); }
    const RunState& runState() const { return run_; }
    // The course of the current run, or of the last one once it has ended;
    // kept until the next run starts.
    const RunTimeline& timeline() const { return timeline_; }

    int zahl() const { return zahl_; }
    void setZahl(int value) { zahl_ = static_cast<std::uint8_t>(value); }
    const Stopwatch& stopwatch() const { return stopwatch_; }
    const RandomGenerator& random() const { return random_; }

    static constexpr std::uint32_t kPollSliceMs = 10;
    static constexpr std::uint32_t kLongestWaitMs = 3600u * 1000u;

private:
    class Values;

    int execute(int index);
    void output(const Statement& s);
    void outputs(const Statement& s);
    void zahlStatement(const Statement& s);
    void wait(double seconds);
    void write(std::string_view text);
    int repeat(int index);
    int until(int index, std::string_view condition);
    int decision(int index, std::string_view condition);
    int otherwise(int index);
    int endOfDecision(int index);

    bool condition(std::string_view text);

    // The first line behind `index` that starts with `word` (first
    // `significant` characters, exact) and has `indentation`; -1 if none.
    int findBelow(int index, std::string_view word, std::size_t significant, int indentation,
                  std::string_view orWord = {}, std::size_t orSignificant = 0) const;

    bool pollAbort();
    void stopForLostLink();
    void message(std::string_view text);

    RecordedLink link_;
    const ProgramSettings& settings_;
    RunTimeline timeline_;
    TraceHook trace_;
    std::vector<ProgramLine> lines_;
    RunState run_;

    std::uint8_t zahl_ = 0;
    Stopwatch stopwatch_;
    RandomGenerator random_;
};

} // namespace tovk
