/*
 * Pins the plot coordinates at their ends and at a few points between, for the linear, logarithmic
 * and X-Y scales. Expected values follow from plots 500 by 300 and sheets 420 by 420, and the
 * logarithmic tests run with both 8-bit and 10-bit readings.
 */
#include "tovk/instruments/plot_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace tovk;

// Matches all four coordinates exactly, so a line with its ends exchanged does not count as found.
bool contains(const std::vector<PlotLine>& lines, PlotLine line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(PlotGeometry, SweepPositionsAndTheLinearScale)
{
    const struct {
        std::uint32_t elapsedMs;
        std::uint32_t measuringMs;
        // The last case is 499.999 before the fraction is cut, so the right edge is reached only
        // when the full time is over.
        int x;
    } sweeps[] = {{0, 10000, 0}, {5000, 10000, 250}, {10000, 10000, 500}, {599999, 600000, 499}};
    for (const auto& s : sweeps)
        EXPECT_EQ(sweepX(s.elapsedMs, 500, s.measuringMs), s.x) << s.elapsedMs << " of " << s.measuringMs;

    EXPECT_EQ(leadingNumber("120 Sekunden"), std::optional<int>(120));
    EXPECT_EQ(leadingNumber("Sekunde"), std::optional<int>());
    EXPECT_EQ(linearY(0, 300), 298);
    EXPECT_EQ(linearY(255, 300), 0);

    const auto grid = recorderGrid(500, 300, false);
    // Relies on the time lines coming first in the list; the closing lines are looked up wherever
    // they are.
    EXPECT_EQ(grid.front(), (PlotLine{0, 0, 0, 300}));
    EXPECT_EQ(grid[1], (PlotLine{50, 0, 50, 300}));
    EXPECT_TRUE(contains(grid, {499, 0, 499, 300}));
    EXPECT_TRUE(contains(grid, {0, 299, 500, 299}));
}

TEST(PlotGeometry, LogarithmicScale)
{
    for (bool tenBit : {false, true}) {
        // A reading of 0 is held one row above the bottom.
        EXPECT_EQ(logarithmicY(0, 300, tenBit), 299);
        EXPECT_LE(logarithmicY(tenBit ? 1023 : 255, 300, tenBit), 1);
    }
    // 10-bit values are four times as fine.
    EXPECT_EQ(logarithmicY(512, 300, true), logarithmicY(128, 300, false));
    // Decade lines 0.02 … 0.1, 0.2 … 1, 2 … 5, then the closing lines.
    EXPECT_EQ(recorderGrid(500, 300, true).size(), 10u + 9 + 9 + 4 + 2);
}

TEST(PlotGeometry, LogarithmicAxisLabelsNameTheVoltsOfTheirLines)
{
    // Each label sits where the scale draws a reading of its voltage.
    const int bottom = 300;
    const auto labels = logarithmicAxisLabels(bottom);
    const struct {
        const char* text;
        double volts;
    } expected[] = {{"2,5 V", 2.5}, {"1 V", 1.0}, {"0,5 V", 0.5}, {"0,1 V", 0.1}, {"0,05 V", 0.05}, {"0,01 V", 0.01}};
    ASSERT_EQ(labels.size(), std::size(expected));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].text, expected[i].text);
        for (bool tenBit : {false, true}) {
            // Converts volts to a raw reading with 2.5 V as full scale. 0.01 V gives 1 in 8 bits,
            // which is skipped, but 4 in 10 bits, which is compared.
            const int raw = int(std::lround(expected[i].volts / 2.5 * (tenBit ? 1023 : 255)));
            if (raw < 3) continue; // below the converter's steps
            // Rounded readings miss their line slightly: 0.05 V reads 5 in 8 bits, which is 0.098
            // on the scale instead of 0.1, about one pixel off.
            EXPECT_NEAR(logarithmicY(raw, bottom, tenBit), labels[i].y, 3) << expected[i].text;
        }
    }
}

// Y counts downwards, so the lowest reading lies at the bottom left of the sheet and the highest
// at the top right.
TEST(PlotGeometry, XyPointsOfTheCorners)
{
    EXPECT_EQ(sheetX(0, 420), 0);
    EXPECT_EQ(sheetY(0, 420), 420);
    EXPECT_EQ(sheetX(255, 420), 418);
    EXPECT_EQ(sheetY(255, 420), 1);
    EXPECT_EQ(sheetVolts(255), "2.50");
    EXPECT_EQ(sheetVolts(0), "0.00");
}

} // namespace
