/*
 * Keeps the course of a run as a bounded queue of timed events and works out from it how the run
 * stood at a given moment. start() wipes the old record and sets the clock; until then the
 * notifications leave no event. Each later one goes through add(), which stamps the time and the
 * current line. Lines and waits enter the queue open and are closed in place later. Once end() has
 * run, only output patterns are still taken, with line -1.
 */
#include "tovk/interpreter/run_timeline.h"

#include "tovk/program/keyword_match.h"

#include <algorithm>

namespace tovk {

using Kind = TimelineEvent::Kind;

void RunTimeline::start(const kubel::Clock& clock, const std::vector<ProgramLine>& lines, int outputs)
{
    clock_ = &clock;
    startMs_ = clock.milliseconds();
    lines_ = lines;
    outputsAtStart_ = outputs;
    events_.clear();
    dropped_ = 0;
    currentLine_ = -1;
    ended_ = false;
    ++revision_;
    ++runNumber_;
}

TimelineEvent& RunTimeline::add(Kind kind)
{
    // The constructor keeps the bound at 1 or more, so a full queue has a front to drop.
    if (events_.size() >= bound_) {
        events_.pop_front();
        ++dropped_;
    }
    TimelineEvent& event = events_.emplace_back();
    event.ms = now();
    event.line = currentLine_;
    event.kind = kind;
    ++revision_;
    return event;
}

// Looks no further back than the newest event of the kind. If that one is closed, nothing older
// can be open, and an event already dropped at the bound gives null, so its end goes unrecorded.
TimelineEvent* RunTimeline::open(Kind kind)
{
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
        if (it->kind == kind) return it->open ? &*it : nullptr;
    return nullptr;
}

void RunTimeline::lineBegins(int index)
{
    if (!started() || ended_) return;
    lineEnds();
    currentLine_ = index;
    TimelineEvent& event = add(Kind::Line);
    event.open = true;
    event.endMs = event.ms;
}

void RunTimeline::lineEnds()
{
    if (TimelineEvent* line = open(Kind::Line)) {
        line->endMs = now();
        line->open = false;
        ++revision_;
    }
}

void RunTimeline::outputs(int pattern)
{
    // Only the four output bits are kept: a pattern of 21 (1 0101) is recorded as 5.
    if (started()) add(Kind::Outputs).value = pattern & 15;
}

void RunTimeline::analogRead(int channel, int value)
{
    if (!started() || ended_) return;
    TimelineEvent& event = add(Kind::Analog);
    event.channel = channel;
    event.value = value;
}

void RunTimeline::inputsRead(int value)
{
    if (started() && !ended_) add(Kind::Inputs).value = value;
}

void RunTimeline::startButtonRead(int value)
{
    if (started() && !ended_) add(Kind::StartButton).value = value;
}

void RunTimeline::write(std::string_view text)
{
    if (started() && !ended_) add(Kind::Write).text = text;
}

void RunTimeline::waitBegins(std::uint32_t commandedMs)
{
    if (!started() || ended_) return;
    TimelineEvent& event = add(Kind::Wait);
    // A commanded time beyond the range of int is capped, as it would otherwise turn negative in
    // `value`.
    event.value = static_cast<int>(std::min<std::uint32_t>(commandedMs, 0x7fffffff));
    event.endMs = event.ms;
    event.open = true;
}

void RunTimeline::waitEnds()
{
    if (TimelineEvent* wait = open(Kind::Wait)) {
        wait->endMs = now();
        wait->open = false;
        ++revision_;
    }
}

void RunTimeline::pass(int number)
{
    if (started() && !ended_) add(Kind::Pass).value = number;
}

void RunTimeline::message(std::string_view text)
{
    if (started() && !ended_) add(Kind::Message).text = text;
}

void RunTimeline::end(Kind kind)
{
    if (!started() || ended_) return;
    // Wait and line are closed before the end event is added, because add() on a full queue could
    // drop them while they are open.
    waitEnds();
    lineEnds();
    add(kind).line = -1;
    currentLine_ = -1;
    ended_ = true;
}

std::string_view RunTimeline::lineText(int index) const
{
    if (index < 0 || index >= static_cast<int>(lines_.size())) return {};
    return behindIndentation(lines_[static_cast<std::size_t>(index)]);
}

TimelineMoment momentAt(const RunTimeline& timeline, std::uint32_t ms)
{
    TimelineMoment moment;
    const auto& events = timeline.events();
    // Finds the first event later than `ms`. With events at 100, 200, 200 and 300, a moment of 200
    // starts the walk back at the second 200.
    auto it = std::upper_bound(events.begin(), events.end(), ms,
                               [](std::uint32_t t, const TimelineEvent& e) { return t < e.ms; });
    // The newest event of each field decides it, also a reading without a
    // value; fields 0 line, 1 outputs, 2..5 A..D, 6 inputs, 7 start button.
    bool found[8] = {};
    int missing = 8;
    const auto take = [&](int field, int& target, int value) {
        if (found[field]) return;
        found[field] = true;
        target = value;
        --missing;
    };
    while (it != events.begin() && missing > 0) {
        const TimelineEvent& e = *--it;
        switch (e.kind) {
        case Kind::Line: take(0, moment.line, e.line); break;
        case Kind::Outputs: take(1, moment.outputs, e.value); break;
        case Kind::Analog:
            // Channels 1..4 become fields 2..5 and array places 0..3; the check keeps another
            // channel from writing outside both arrays.
            if (e.channel >= 1 && e.channel <= 4) take(1 + e.channel, moment.analog[e.channel - 1], e.value);
            break;
        case Kind::Inputs: take(6, moment.inputs, e.value); break;
        case Kind::StartButton: take(7, moment.startButton, e.value); break;
        default: break;
        }
    }
    if (!found[1]) moment.outputs = timeline.outputsAtStart();
    return moment;
}

} // namespace tovk
