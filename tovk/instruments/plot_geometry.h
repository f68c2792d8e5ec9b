#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovk {

// The measuring times of the recorders, in list order (UTF-8).
const std::vector<std::string>& measuringTimeTexts();
inline constexpr int kDefaultMeasuringTimeIndex = 2; // "10 Sekunden"

// The leading decimal number of `text` (as in "20 Sekunden"), if any.
std::optional<int> leadingNumber(std::string_view text);

// Horizontal position of a point `elapsedMs` into a sweep of `measuringMs`
// across a plot `right` pixels wide.
int sweepX(std::uint32_t elapsedMs, int right, std::uint32_t measuringMs);

struct PlotLine {
    int x1, y1, x2, y2;
    bool operator==(const PlotLine&) const = default;
};

// Vertical scales of the time recorder for a plot with top 0 and `bottom`.
int linearY(int value, int bottom);
int logarithmicY(int value, int bottom, bool tenBit);
// The same scales for a value between readings (a fitted curve), untruncated.
double linearYAt(double value, int bottom);
double logarithmicYAt(double value, int bottom, bool tenBit);

// A label of the time recorder's vertical axis, centred on `y`.
struct AxisLabel {
    int y;
    std::string text; // "2,5 V"
};
// Labels of the logarithmic scale: the volts that some of its lines stand
// for (the scale counts 51.2 per unit, so a line stands for about half its
// value in volts).
std::vector<AxisLabel> logarithmicAxisLabels(int bottom);

// The recorders' grid (the plot's left and top are 0).
std::vector<PlotLine> recorderGrid(int right, int bottom, bool logarithmic);

// The X-Y recorder's sheet coordinates for readings 0..255.
int sheetX(int value, int right);
int sheetY(int value, int bottom);
std::string sheetVolts(int value); // "1.25"

// The input logger: lane k (0..3) has its base line at laneBase; a high
// input is drawn kLoggerHigh pixels above it.
inline constexpr int kLoggerHigh = 16;
int laneBase(int input, int bottom);
std::vector<PlotLine> loggerGrid(int right, int bottom);
// The yellow lines of one logger tick for inputs 0..3: an edge at lastX
// where a bit changed, and the level line from x back to lastX.
std::vector<PlotLine> loggerTrace(int pattern, int previousPattern, int x, int lastX, int bottom);

} // namespace tovk
