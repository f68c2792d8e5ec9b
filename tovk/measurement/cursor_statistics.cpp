/*
 * Works out what a chart's cursors show: the reading at one cursor, statistics between two, and
 * how often each digital input changed. A cursor may stand anywhere; nearestSample snaps it to a
 * sample that holds the wanted input, and the readings and statistics build on that. logicChanges
 * uses the given times unsnapped. Where no sample holds the input, the readings and statistics are
 * empty.
 */
#include "tovk/measurement/cursor_statistics.h"

#include "tovk/measurement/chart_envelope.h"

#include <algorithm>
#include <cmath>

namespace tovk {

namespace {
bool has(const Sample& s, int input)
{
    return input < 0 ? s.hasDigital() : s.hasAnalog(input);
}
} // namespace

// input −1: the digital inputs.
std::optional<std::size_t> nearestSample(const Recording& recording, double ms, int input)
{
    const auto& samples = recording.samples();
    const std::size_t at = firstSampleFrom(recording, ms);
    std::optional<std::size_t> after, before;
    for (std::size_t i = at; i < samples.size(); ++i)
        if (has(samples[i], input)) {
            after = i;
            break;
        }
    for (std::size_t i = at; i-- > 0;)
        if (has(samples[i], input)) {
            before = i;
            break;
        }
    if (!before) return after;
    if (!after) return before;
    const double toAfter = double(recording.timeOf(samples[*after])) - ms;
    const double toBefore = ms - double(recording.timeOf(samples[*before]));
    // A tie goes to the earlier sample: at 150 ms between samples at 100 and 200, the one at 100
    // is taken.
    return toBefore <= toAfter ? before : after;
}

std::optional<CursorReading> readAt(const Recording& recording, double ms, int input, const InputQuantity& quantity)
{
    const auto index = nearestSample(recording, ms, input);
    if (!index) return std::nullopt;
    const Sample& s = recording.samples()[*index];
    // The input has to be 0 to 3 here; the -1 that nearestSample accepts is no index into analog.
    return CursorReading{double(recording.timeOf(s)), s.analog[input], quantity.of(s.analog[input])};
}

std::optional<SpanStatistics> spanStatistics(const Recording& recording, double fromMs, double toMs, int input,
                                             const InputQuantity& quantity)
{
    if (fromMs > toMs) std::swap(fromMs, toMs);
    const auto first = readAt(recording, fromMs, input, quantity);
    const auto second = readAt(recording, toMs, input, quantity);
    if (!first || !second) return std::nullopt;
    SpanStatistics stats;
    stats.first = *first;
    stats.second = *second;
    stats.deltaMs = second->ms - first->ms;
    stats.deltaValue = second->value - first->value;
    // Both cursors can snap to the same sample, which would mean dividing by 0. A rise of 2 in 500
    // ms gives 4 per second.
    if (stats.deltaMs != 0) stats.slopePerSecond = stats.deltaValue / (stats.deltaMs / 1000.0);

    // Raw bytes summed exactly; the unit is linear, so low, high and mean
    // convert afterwards.
    const auto& samples = recording.samples();
    std::uint64_t sum = 0;
    int low = 255, high = 0;
    // Runs from the first snapped sample to the second, both included, so count is at least 1 when
    // the mean divides by it.
    for (std::size_t i = firstSampleFrom(recording, first->ms); i < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (double(recording.timeOf(s)) > second->ms) break;
        if (!s.hasAnalog(input)) continue;
        ++stats.count;
        sum += s.analog[input];
        low = std::min<int>(low, s.analog[input]);
        high = std::max<int>(high, s.analog[input]);
    }
    // With a unit that falls as the voltage rises, the lowest byte gives the highest value, so the
    // two are sorted again.
    const double a = quantity.of(low), b = quantity.of(high);
    stats.low = std::min(a, b);
    stats.high = std::max(a, b);
    const double meanRaw = double(sum) / double(stats.count);
    // of() is linear in the raw byte, so the mean converts like a reading.
    stats.mean = quantity.of(0) + (quantity.of(255) - quantity.of(0)) * meanRaw / 255.0;
    return stats;
}

std::optional<LogicReading> logicAt(const Recording& recording, double ms)
{
    const auto index = nearestSample(recording, ms, -1);
    if (!index) return std::nullopt;
    const Sample& s = recording.samples()[*index];
    return LogicReading{double(recording.timeOf(s)), s.digital};
}

std::array<int, 4> logicChanges(const Recording& recording, double fromMs, double toMs)
{
    if (fromMs > toMs) std::swap(fromMs, toMs);
    std::array<int, 4> changes{};
    std::optional<int> previous;
    const auto& samples = recording.samples();
    for (std::size_t i = firstSampleFrom(recording, fromMs); i < samples.size(); ++i) {
        if (double(recording.timeOf(samples[i])) > toMs) break;
        // Skipped samples leave previous alone, so a change across a gap still counts.
        if (!samples[i].hasDigital()) continue;
        const int pattern = samples[i].digital;
        // The first pattern only sets the base. After that, 5 followed by 3 differs in 6, which is
        // one change each for inputs 1 and 2.
        if (previous)
            for (int k = 0; k < 4; ++k) changes[k] += ((pattern ^ *previous) >> k) & 1;
        previous = pattern;
    }
    return changes;
}

} // namespace tovk
