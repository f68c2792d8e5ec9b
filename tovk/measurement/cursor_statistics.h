#pragma once

#include "tovk/measurement/recording.h"
#include "tovk/measurement/sensor_unit.h"

#include <array>
#include <cstddef>
#include <optional>

namespace tovk {

// The sample nearest to `ms` (from the recording's origin) that has the
// analog input, or with −1 the digital inputs; none when no sample has it.
std::optional<std::size_t> nearestSample(const Recording& recording, double ms, int input);

// One input read off at a cursor.
struct CursorReading {
    double ms = 0; // the sample's time from the origin
    int raw = 0;
    double value = 0; // in the input's unit
};
std::optional<CursorReading> readAt(const Recording& recording, double ms, int input, const InputQuantity& quantity);

// One input between two cursors: its readings at both (the samples
// nearest to them), the differences, the slope of the line through the two
// and the lowest, highest and mean value of the samples between them,
// both ends included. Times in milliseconds, values in the input's unit,
// the slope per second.
struct SpanStatistics {
    CursorReading first, second;
    double deltaMs = 0;
    double deltaValue = 0;
    std::optional<double> slopePerSecond; // none when both lie on one sample
    std::size_t count = 0;
    double low = 0, high = 0, mean = 0;
};
std::optional<SpanStatistics> spanStatistics(const Recording& recording, double fromMs, double toMs, int input,
                                             const InputQuantity& quantity);

// The digital inputs at a cursor (the nearest sample that read them), and
// between two cursors how often each input changed.
struct LogicReading {
    double ms = 0;
    int pattern = 0;
};
std::optional<LogicReading> logicAt(const Recording& recording, double ms);
std::array<int, 4> logicChanges(const Recording& recording, double fromMs, double toMs);

} // namespace tovk
