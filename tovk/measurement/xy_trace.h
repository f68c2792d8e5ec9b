#pragma once

#include "tovk/measurement/recording.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace tovk {

// The trace of an X-Y recording as the lines between its consecutive
// points, each line once. A reading has 256 values, so a day's trace of a
// few million samples goes over the same short lines again and again; at
// any zoom the trace is the union of its distinct lines, and drawing those
// costs a fraction of drawing every sample. Kept up to date from the
// recording as it grows; a replaced recording starts it again. Samples
// that the recording drops at its bound keep their lines: the pen has
// drawn them.
class XyTrace {
public:
    struct Point {
        std::uint8_t x = 0, y = 0;
        bool operator==(const Point&) const = default;
    };
    // From the lower point to the higher (y first), so that a line drawn
    // back and forth is one.
    struct Line {
        Point from, to;
    };

    // Takes the samples added since the last update. True when the trace
    // began again (a new recording): the lines drawn so far are void.
    bool update(const Recording& recording);
    const std::vector<Line>& lines() const { return lines_; }

private:
    void add(Point point);
    bool isNew(const Line& line);

    std::uint64_t generation_ = 0;
    std::size_t seen_ = 0; // samples taken, counted as Recording::dropped() counts
    std::optional<Point> last_;
    std::vector<Line> lines_;
    // The lines met: short ones (by far the most) as a bit per start and
    // step, the long ones by their ends.
    std::vector<bool> knownShort_;
    std::unordered_set<std::uint32_t> knownLong_;
};

} // namespace tovk
