#pragma once

#include "tovk/measurement/chart_view.h"
#include "tovk/measurement/recording.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tovk {

// The index of the first sample at or after `ms` on the recording's time
// axis (from its origin); size() when there is none.
std::size_t firstSampleFrom(const Recording& recording, double ms);

// The times the recording spans, from its origin; none when empty.
std::optional<AxisSpan> timeSpan(const Recording& recording);

// The readings of one analog input that fall into one pixel column: the
// lowest and highest raw value, and the first and last, so that columns
// join. A chart draws a day of samples at any zoom as one vertical stroke
// per column instead of one line per sample.
struct ColumnEnvelope {
    bool any = false;
    std::uint8_t low = 255, high = 0;
    std::uint8_t first = 0, last = 0;
};
std::vector<ColumnEnvelope> analogEnvelope(const Recording& recording, int input, const AxisSpan& timeMs, int columns);

// The digital inputs per pixel column: which were high in any sample of
// the column and which in all of them (a column with both an edge).
struct LogicColumn {
    bool any = false;
    std::uint8_t high = 0;     // inputs high in some sample
    std::uint8_t allHigh = 15; // inputs high in every sample
};
std::vector<LogicColumn> logicEnvelope(const Recording& recording, const AxisSpan& timeMs, int columns);

} // namespace tovk
