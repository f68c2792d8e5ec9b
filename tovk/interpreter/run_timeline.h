#pragma once

#include "clock/clock.h"
#include "tovk/program/program_line.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovk {

// One thing that happened in a run, at its time on the interpreter's clock,
// in milliseconds from the start of the run.
struct TimelineEvent {
    enum class Kind : std::uint8_t {
        Line,    // a line executed: from `ms` to `endMs` (open while it runs)
        Outputs, // a pattern written to the outputs: `value` 0..15
        // Readings; `value` -1 for one that brought no measurement (no
        // answer in time, a broken link), which the program took for 0.
        Analog,      // a reading of input `channel` (1..4 for A..D): `value` 0..255
        Inputs,      // the digital inputs read: `value` as the link returned it
        StartButton, // StartTaster read: `value` 1 pressed, 0 not
        Write,       // a "Schreibe" result: `text`
        Wait,        // a "Warte": commanded `value` ms, waited until `endMs`
        Pass,        // a loop pass begins: `value` its number
        Message,     // a message of the interpreter: `text`
        // The event that ends a run; nothing of the program follows it.
        ProgramEnd,
        Stopped, // by the user: Stop, Escape, closing the window, Ctrl-C
        LinkLost,
    };

    std::uint32_t ms = 0;
    int line = -1; // index of the line it belongs to; -1 for none
    Kind kind = Kind::Line;
    int channel = 0;
    int value = 0;
    std::uint32_t endMs = 0;
    bool open = false; // a line or wait that has not ended yet
    std::string text;  // Windows-1252 bytes, as the program wrote them

    bool endsRun() const { return kind == Kind::ProgramEnd || kind == Kind::Stopped || kind == Kind::LinkLost; }
    // A Warte's actual length, a line's length.
    std::uint32_t length() const { return endMs - ms; }
};

// The course of the last run: which line ran when, what the program wrote
// to the outputs, what it read and with which result, how long it waited.
// Times come from the same clock that the device link and the recorders
// read, so a moment on the timeline is a moment of a recording too
// (startedAt() is the run's start on that clock).
//
// Recording only notes what the interpreter does; it never talks to the
// device, so the bytes on the line and their timing stay as they are.
//
// Bounded: beyond the bound the oldest events are dropped and counted, so
// that the view and the CSV can say so. Events are kept in time order.
class RunTimeline {
public:
    // Hours of a run at a command time of 500 ms, about 30 MB when full.
    static constexpr std::size_t kDefaultBound = 500000;

    explicit RunTimeline(std::size_t bound = kDefaultBound) : bound_(bound > 0 ? bound : 1) {}

    // A new run of `lines` begins now, with the outputs standing at
    // `outputs` (as last written): the old record is forgotten.
    void start(const kubel::Clock& clock, const std::vector<ProgramLine>& lines, int outputs);

    void lineBegins(int index);
    void lineEnds();
    void outputs(int pattern);
    void analogRead(int channel, int value);
    void inputsRead(int value);
    void startButtonRead(int value);
    void write(std::string_view text);
    void waitBegins(std::uint32_t commandedMs);
    void waitEnds();
    void pass(int number);
    void message(std::string_view text);
    // The end of the run; only the first one counts.
    void programEnded() { end(TimelineEvent::Kind::ProgramEnd); }
    void stopped() { end(TimelineEvent::Kind::Stopped); }
    void linkLost() { end(TimelineEvent::Kind::LinkLost); }

    bool started() const { return clock_ != nullptr; }
    // Counts the runs recorded, so that a view sees a new one.
    std::uint64_t runNumber() const { return runNumber_; }
    bool ended() const { return ended_; }
    std::uint32_t startedAt() const { return startMs_; }
    int outputsAtStart() const { return outputsAtStart_; }
    // Milliseconds since the start of the run, now.
    std::uint32_t now() const { return clock_ ? clock_->elapsedSince(startMs_) : 0; }
    // How long the run lasted: up to its end, or up to now while it runs.
    std::uint32_t lengthMs() const { return ended_ ? events_.back().ms : now(); }

    const std::deque<TimelineEvent>& events() const { return events_; }
    const std::vector<ProgramLine>& lines() const { return lines_; }
    std::size_t dropped() const { return dropped_; }
    std::size_t bound() const { return bound_; }
    // Changes with every event (also with an event that ends), so that a
    // view sees whether it must draw again.
    std::uint64_t revision() const { return revision_; }

    // The text of a line behind its indentation; empty for -1 or a line
    // out of range.
    std::string_view lineText(int index) const;

private:
    TimelineEvent& add(TimelineEvent::Kind kind);
    void end(TimelineEvent::Kind kind);
    // The newest open event of this kind, if it is still kept.
    TimelineEvent* open(TimelineEvent::Kind kind);

    const kubel::Clock* clock_ = nullptr;
    std::uint32_t startMs_ = 0;
    std::vector<ProgramLine> lines_;
    int outputsAtStart_ = -1;
    std::deque<TimelineEvent> events_;
    std::size_t bound_;
    std::size_t dropped_ = 0;
    int currentLine_ = -1;
    bool ended_ = false;
    std::uint64_t revision_ = 0;
    std::uint64_t runNumber_ = 0;
};

// What a run looked like at one moment: the line running (or the last that
// ran), the outputs and the values read last. -1 for what was unknown then:
// not read yet, or read without a measurement.
struct TimelineMoment {
    int line = -1;
    int outputs = -1;
    int analog[4] = {-1, -1, -1, -1};
    int inputs = -1;
    int startButton = -1;
};

// The state at `ms` (inclusive), from the events kept.
TimelineMoment momentAt(const RunTimeline& timeline, std::uint32_t ms);

} // namespace tovk
