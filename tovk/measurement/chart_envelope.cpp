/*
 * Condenses the samples of a recording into one summary per pixel column for drawing. Both
 * envelopes turn the column edges into sample indices by binary search, then walk each column's
 * range with visit, which takes whole blocks from their stored summaries and reads single samples
 * where a block is cut. Columns are half-open, so a sample on an inner edge counts once, in the
 * column to its right. A column without a reading keeps any false.
 */
#include "tovk/measurement/chart_envelope.h"

#include <algorithm>
#include <cmath>

namespace tovk {

std::size_t firstSampleFrom(const Recording& recording, double ms)
{
    const auto& samples = recording.samples();
    // The binary search needs times that never decrease along the samples.
    const auto it = std::partition_point(
        samples.begin(), samples.end(), [&](const Sample& s) { return static_cast<double>(recording.timeOf(s)) < ms; });
    return static_cast<std::size_t>(it - samples.begin());
}

std::optional<AxisSpan> timeSpan(const Recording& recording)
{
    if (recording.empty()) return std::nullopt;
    return AxisSpan{double(recording.timeOf(recording.samples().front())),
                    double(recording.timeOf(recording.samples().back()))};
}

namespace {

// The sample index at which each column begins; columns + 1 entries.
std::vector<std::size_t> columnStarts(const Recording& recording, const AxisSpan& timeMs, int columns)
{
    std::vector<std::size_t> starts(static_cast<std::size_t>(columns) + 1);
    // Column c covers the indices from starts[c] up to but not including starts[c + 1]; the extra
    // entry closes the last column. With 4 columns over 0 to 100 ms the edges are 0, 25, 50, 75
    // and 100.
    for (int c = 0; c <= columns; ++c) starts[c] = firstSampleFrom(recording, timeMs.at(double(c) / columns));
    return starts;
}

// Visits the samples [from, to): single samples where a block is cut, a
// block's summary where it lies whole inside.
template <typename OnSample, typename OnBlock>
void visit(const Recording& recording, std::size_t from, std::size_t to, OnSample onSample, OnBlock onBlock)
{
    const auto& samples = recording.samples();
    std::size_t i = from;
    while (i < to) {
        // A summary may stand in only when all its samples lie in the range, otherwise readings of
        // a neighbouring column would leak in. The subtraction cannot wrap because i is below to.
        if (recording.beginsBlock(i) && to - i >= Recording::kBlockSize) {
            onBlock(recording.blockOf(i));
            i += Recording::kBlockSize;
        } else {
            onSample(samples[i]);
            ++i;
        }
    }
}

} // namespace

std::vector<ColumnEnvelope> analogEnvelope(const Recording& recording, int input, const AxisSpan& timeMs, int columns)
{
    std::vector<ColumnEnvelope> out(static_cast<std::size_t>(std::max(columns, 0)));
    if (columns <= 0 || recording.empty()) return out;
    const std::vector<std::size_t> starts = columnStarts(recording, timeMs, columns);
    const auto& samples = recording.samples();
    for (int c = 0; c < columns; ++c) {
        ColumnEnvelope& column = out[c];
        const auto take = [&](std::uint8_t low, std::uint8_t high) {
            column.low = std::min(column.low, low);
            column.high = std::max(column.high, high);
            column.any = true;
        };
        visit(
            recording, starts[c], starts[c + 1],
            [&](const Sample& s) {
                if (s.hasAnalog(input)) take(s.analog[input], s.analog[input]);
            },
            [&](const Recording::Block& b) {
                if ((b.present >> input) & 1u) take(b.low[input], b.high[input]);
            });
        if (!column.any) continue;
        // The first and last reading, for the lines that join the columns.
        for (std::size_t i = starts[c]; i < starts[c + 1]; ++i)
            if (samples[i].hasAnalog(input)) {
                column.first = samples[i].analog[input];
                break;
            }
        // Decrementing inside the condition lets the unsigned index stop at starts[c] even when
        // that is 0.
        for (std::size_t i = starts[c + 1]; i-- > starts[c];)
            if (samples[i].hasAnalog(input)) {
                column.last = samples[i].analog[input];
                break;
            }
    }
    return out;
}

std::vector<LogicColumn> logicEnvelope(const Recording& recording, const AxisSpan& timeMs, int columns)
{
    std::vector<LogicColumn> out(static_cast<std::size_t>(std::max(columns, 0)));
    if (columns <= 0 || recording.empty()) return out;
    const std::vector<std::size_t> starts = columnStarts(recording, timeMs, columns);
    for (int c = 0; c < columns; ++c) {
        LogicColumn& column = out[c];
        visit(
            recording, starts[c], starts[c + 1],
            [&](const Sample& s) {
                // A sample without digital data must not touch allHigh, or it could clear inputs
                // that were never read as low.
                if (!s.hasDigital()) return;
                column.any = true;
                column.high |= s.digital;
                // high gathers by OR from 0 and allHigh by AND from 15: patterns 5 and 4 give high
                // 5 and allHigh 4, so input 0 has an edge in this column.
                column.allHigh &= s.digital;
            },
            [&](const Recording::Block& b) {
                if (!(b.present & Sample::kDigital)) return;
                column.any = true;
                column.high |= b.digitalAny;
                column.allHigh &= b.digitalAll;
            });
    }
    return out;
}

} // namespace tovk
