/*
 * Converts a run's events to a recorder's time base and picks out those worth marking. The marks
 * come out in the order of the events, and markerCell relies on that order for its binary search.
 */
#include "tovk/interpreter/timeline_markers.h"

#include "codepage/codepage.h"
#include "tovk/interpreter/timeline_csv.h"

#include <algorithm>

namespace tovk {

namespace {

using Kind = TimelineEvent::Kind;

std::string lineMark(const RunTimeline& timeline, int line)
{
    return std::to_string(line) + ": " + kubel::codepage::windows1252ToUtf8(timeline.lineText(line));
}

} // namespace

std::vector<TimelineMarker> timelineMarkers(const RunTimeline& timeline, std::uint32_t recorderStartMs,
                                            MarkerChoice choice, std::uint32_t untilMs)
{
    std::vector<TimelineMarker> marks;
    if (!timeline.started()) return marks;
    // Differences on the wrapping 32-bit clock, signed: before the
    // recorder's start is negative.
    const auto offset = static_cast<std::int32_t>(timeline.startedAt() - recorderStartMs);
    // Kept up to date even for events before the recorder's start, so the first pattern inside the
    // recording is compared with the one really standing then.
    int outputs = timeline.outputsAtStart();
    for (const TimelineEvent& e : timeline.events()) {
        // Run started at 0, recorder at 150: an event at 200 lands at 50. The sum is 64 bits wide
        // so that it cannot overflow.
        const std::int64_t at = std::int64_t(offset) + e.ms;
        const bool changed = e.kind == Kind::Outputs && e.value != outputs;
        if (e.kind == Kind::Outputs) outputs = e.value;
        if (at < 0) continue;
        // Stopping here is right only because events are in time order.
        if (at > untilMs) break;
        const auto ms = static_cast<std::uint32_t>(at);
        if (e.endsRun())
            marks.push_back({ms, -1, timelineEventName(e)});
        else if (choice == MarkerChoice::LineChanges && e.kind == Kind::Line)
            marks.push_back({ms, e.line, lineMark(timeline, e.line)});
        else if (choice == MarkerChoice::OutputChanges && changed)
            marks.push_back({ms, e.line, "Ausgänge " + patternLetters(e.value)});
    }
    return marks;
}

std::string markerCell(const std::vector<TimelineMarker>& marks, std::int64_t previousMs, std::uint32_t ms)
{
    // Compared as signed 64-bit, so a previousMs of -1 stays below 0 and the first sample includes
    // a mark at 0.
    auto it = std::upper_bound(marks.begin(), marks.end(), previousMs,
                               [](std::int64_t t, const TimelineMarker& m) { return t < std::int64_t(m.ms); });
    std::string cell;
    for (; it != marks.end() && it->ms <= ms; ++it) {
        if (!cell.empty()) cell += " | ";
        cell += it->text;
    }
    return cell;
}

} // namespace tovk
