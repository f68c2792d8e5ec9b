/*
 * Turns readings, elapsed times and plot sizes into pixel positions and lists of lines, without
 * drawing anything itself. Apart from a constant text table no state is kept, so the functions can
 * be called in any order. Pixel y grows downwards, so larger readings give smaller y. The
 * logarithmic curve, its grid and its axis labels share one scale from 0.01 to 5.0 over a height
 * of bottom + 1, which keeps them aligned.
 */
#include "tovk/instruments/plot_geometry.h"

#include "tovk/measurement/input_volts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tovk {

const std::vector<std::string>& measuringTimeTexts()
{
    // The header's default index 2 relies on this order: an entry inserted before "10 Sekunden"
    // would shift the default.
    static const std::vector<std::string> texts = {
        "1 Sekunde",   "5 Sekunden",   "10 Sekunden",  "20 Sekunden",  "30 Sekunden",  "40 Sekunden",
        "60 Sekunden", "120 Sekunden", "240 Sekunden", "300 Sekunden", "600 Sekunden",
    };
    return texts;
}

std::optional<int> leadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long n = 0;
    std::size_t digits = 0;
    // At most nine digits are read, so the result fits an int; further digits are ignored, and a
    // leading sign yields no number.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9; ++i, ++digits)
        n = n * 10 + (text[i] - '0');
    if (digits == 0) return std::nullopt;
    return static_cast<int>(n);
}

// 2500 ms of a 10000 ms sweep with right = 400 gives 100. The result is not limited: a time beyond
// measuringMs lands past right.
int sweepX(std::uint32_t elapsedMs, int right, std::uint32_t measuringMs)
{
    if (measuringMs == 0 || right <= 0) return right;
    // Wider than 32 bits so that a long sweep on a wide plot cannot wrap.
    return static_cast<int>(static_cast<std::uint64_t>(elapsedMs) * static_cast<std::uint64_t>(right) / measuringMs);
}

int linearY(int value, int bottom)
{
    // Zero lies at bottom - 2 and 255 at 0; with bottom = 202, reading 51 gives 200 - 40 = 160.
    return static_cast<int>((bottom - 2) - value / 255.0 * (bottom - 2));
}

namespace {
constexpr double kLogLow = 0.01;
constexpr double kLogHigh = 5.0;

int logLine(double v, int h)
{
    return static_cast<int>(h - h * std::log10(v / kLogLow) / std::log10(kLogHigh / kLogLow));
}
} // namespace

int logarithmicY(int value, int bottom, bool tenBit)
{
    const int h = bottom + 1;
    // Zero has no logarithm, so low readings are raised to 0.01. The divisors differ by a factor
    // of four, so 400 in ten bits lands where 100 does in eight.
    const double u = std::max(kLogLow, value / (tenBit ? 204.8 : 51.2));
    return std::min(logLine(u, h), bottom - 1);
}

double linearYAt(double value, int bottom)
{
    return (bottom - 2) - value / 255.0 * (bottom - 2);
}

double logarithmicYAt(double value, int bottom, bool tenBit)
{
    const double h = bottom + 1;
    const double u = std::max(kLogLow, value / (tenBit ? 204.8 : 51.2));
    return std::min(h - h * std::log10(u / kLogLow) / std::log10(kLogHigh / kLogLow), bottom - 1.0);
}

std::vector<AxisLabel> logarithmicAxisLabels(int bottom)
{
    const struct {
        double line;
        const char* volts;
    } marks[] = {{5.0, "2,5 V"}, {2.0, "1 V"}, {1.0, "0,5 V"}, {0.2, "0,1 V"}, {0.1, "0,05 V"}, {0.02, "0,01 V"}};
    std::vector<AxisLabel> labels;
    for (const auto& mark : marks) labels.push_back({logLine(mark.line, bottom + 1), mark.volts});
    return labels;
}

namespace {
void addTimeLines(std::vector<PlotLine>& lines, int right, int bottom)
{
    const double w = right + 1;
    // The fraction is dropped only when a line is stored, so rounding does not add up across the
    // plot.
    for (double x = 0; x < right; x += w / 10) lines.push_back({static_cast<int>(x), 0, static_cast<int>(x), bottom});
}

void addClosingLines(std::vector<PlotLine>& lines, int right, int bottom)
{
    lines.push_back({right - 1, 0, right - 1, bottom});
    lines.push_back({0, bottom - 1, right, bottom - 1});
}
} // namespace

std::vector<PlotLine> recorderGrid(int right, int bottom, bool logarithmic)
{
    std::vector<PlotLine> lines;
    addTimeLines(lines, right, bottom);
    const int h = bottom + 1;
    if (!logarithmic) {
        for (double y = 0; y < bottom; y += h / 10.0)
            lines.push_back({0, static_cast<int>(y), right, static_cast<int>(y)});
    } else {
        // The exponents run from -2 to 0, and m = 10 draws the start of the next decade. The limit
        // 5.05 keeps the line at 5 despite rounding and drops 6 to 10.
        for (int e = -2; e < std::log10(kLogHigh); ++e) {
            for (int m = 2; m <= 10; ++m) {
                const double v = m * std::pow(10.0, e);
                if (v > 5.05) continue;
                const int y = logLine(v, h);
                lines.push_back({0, y, right, y});
            }
        }
    }
    addClosingLines(lines, right, bottom);
    return lines;
}

int sheetX(int value, int right)
{
    return static_cast<int>(value / 255.0 * (right - 2));
}

int sheetY(int value, int bottom)
{
    return static_cast<int>(bottom - value / 255.0 * (bottom - 1));
}

std::string sheetVolts(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%01.2f", inputVolts(value, false));
    return text;
}

int laneBase(int input, int bottom)
{
    // Dividing first makes all lanes equally high: bottom = 203 gives 50, 100, 150 and 200.
    return (bottom / 4) * (input + 1);
}

std::vector<PlotLine> loggerGrid(int right, int bottom)
{
    std::vector<PlotLine> lines;
    addTimeLines(lines, right, bottom);
    addClosingLines(lines, right, bottom);
    const int lane = bottom / 4;
    for (int j = 1; j <= 4; ++j) lines.push_back({0, lane * j + 1, right, lane * j + 1});
    return lines;
}

// Bit k drives lane k. With bottom = 203, a change from 0001 to 0101 gives lane 2 an edge from 150
// to 134 and a level at 134; the other lanes get only their level.
std::vector<PlotLine> loggerTrace(int pattern, int previousPattern, int x, int lastX, int bottom)
{
    std::vector<PlotLine> lines;
    for (int k = 0; k < 4; ++k) {
        const bool now = (pattern >> k) & 1;
        const bool before = (previousPattern >> k) & 1;
        const int base = laneBase(k, bottom);
        if (now != before) lines.push_back({lastX, base, lastX, base - kLoggerHigh});
        const int level = now ? base - kLoggerHigh : base;
        lines.push_back({x, level, lastX, level});
    }
    return lines;
}

} // namespace tovk
