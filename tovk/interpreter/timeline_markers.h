#pragma once

#include "tovk/interpreter/run_timeline.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovk {

// Which of a run's events a recorder marks on its time axis.
enum class MarkerChoice {
    LineChanges,   // every line start, and the end of the run
    OutputChanges, // every pattern that differs from the one before, and the end
};

// One mark on a recorder's time axis, at `ms` on the recorder's own time
// base (the same clock, counted from the recorder's start).
struct TimelineMarker {
    std::uint32_t ms = 0;
    int line = -1;    // the line it belongs to; -1 for the end of the run
    std::string text; // UTF-8: "3: Ausgang 0 = I", "Ausgänge OIOI", "Programmende"

    bool operator==(const TimelineMarker&) const = default;
};

// The run's events as marks for a recorder whose time 0 is `recorderStartMs`
// on the clock that the interpreter and the recorder share. Only what
// happened from the recorder's start on, up to `untilMs` of the recorder's
// time, is marked: a recording that began after the run has no marks from
// before it.
std::vector<TimelineMarker> timelineMarkers(const RunTimeline& timeline, std::uint32_t recorderStartMs,
                                            MarkerChoice choice, std::uint32_t untilMs = UINT32_MAX);

// The cell of a recorder's CSV row for the sample at `ms` whose previous
// sample was at `previousMs`: the texts of the marks in (previousMs, ms],
// joined by " | "; empty when there are none. `marks` are in time order.
std::string markerCell(const std::vector<TimelineMarker>& marks, std::int64_t previousMs, std::uint32_t ms);

} // namespace tovk
