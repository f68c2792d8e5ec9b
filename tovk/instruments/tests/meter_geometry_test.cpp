/*
 * Checks the meter's geometry on layouts whose angles and lengths can be worked out by hand. The
 * tests read needle, ticks and pivot back from MeterGeometry and cover clamping, label spacing,
 * symmetry and the vertical aspect, as well as empty scales.
 */
#include "tovk/instruments/meter_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tovk;

constexpr double kDegreesPerRadian = 180.0 / M_PI;

// A meter of `width` by `height` pixels in a font of 7 by 16.
MeterGeometry::Input meterInput(int width, int height)
{
    MeterGeometry::Input input;
    input.width = width;
    input.height = height;
    input.charWidth = 7;
    input.charHeight = 16;
    return input;
}

// Compares the computed angle with the one recovered from the drawn pixels, so an error in either
// the angle or the conversion to coordinates shows up.
TEST(MeterGeometry, NeedleAnglesAndTheDrawnTipAgree)
{
    MeterGeometry geometry;
    MeterGeometry::Input input = meterInput(300, 260);
    input.labelFieldCount = 6;
    geometry.layout(input);

    const struct {
        const char* name;
        int value;
        double degrees;
    } cases[] = {
        {"minimum", 0, -45.0},
        {"midpoint", 50, 0.0},
        {"maximum", 100, 45.0},
        {"below the range", -500, -54.0},
        {"above the range", 32000, 54.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(geometry.needleAngle(c.value) * kDegreesPerRadian, c.degrees, 1e-6) << c.name;
        const MeterPoint tip = geometry.needleTip(c.value);
        const MeterPoint pivot = geometry.pivot();
        // The horizontal offset goes first so that the angle counts from the vertical, and y is
        // turned over because it grows downwards.
        const double drawn = std::atan2(tip.x - pivot.x, pivot.y - tip.y) * kDegreesPerRadian;
        // Coordinates are whole pixels. At a radius of 165 one pixel is about 0.35 degrees, hence
        // the wide tolerance.
        EXPECT_NEAR(drawn, c.degrees, 0.5) << c.name;
    }
}

// One input is laid out three times, with six labels, with none and with no ticks, so each
// layout() must also replace what the last one left.
TEST(MeterGeometry, ScaleLayoutFollowsTheLabelFields)
{
    MeterGeometry geometry;
    MeterGeometry::Input input = meterInput(150, 130);
    auto length = [](const MeterTick& t) { return std::hypot(t.x2 - t.x1, t.y2 - t.y1); };

    // Six labels on eleven ticks: every second tick is a long one.
    input.labelFieldCount = splitScaleText("A-Eingang;0;0.5;1;1.5;2;2.5").labelFieldCount;
    EXPECT_EQ(input.labelFieldCount, 6);
    geometry.layout(input);
    EXPECT_EQ(geometry.labelStep(), 2);
    const auto& ticks = geometry.ticks();
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_LT(ticks[0].x1, ticks[10].x1);
    EXPECT_EQ(ticks[5].x1, ticks[5].x2); // the middle tick is vertical
    for (int i = 0; i < 11; ++i) {
        const bool longTick = i % 2 == 0;
        // With half the width at 75, a short tick is 0.1 * 75 = 7.5 long and a long one 0.2 * 75 =
        // 15. The limit of 11.25 lies between them and leaves room for rounding.
        EXPECT_EQ(length(ticks[i]) > 0.15 * 75, longTick) << i;
        // Offsets are cut to whole pixels before they are added to or taken from the centre, so
        // the sum is exact.
        EXPECT_EQ(ticks[i].x1 + ticks[10 - i].x1, 2 * 75) << i; // mirrored about the centre
    }

    // A caption alone: every tick is long.
    input.labelFieldCount = splitScaleText("A-Eingang").labelFieldCount;
    EXPECT_EQ(input.labelFieldCount, 0);
    geometry.layout(input);
    EXPECT_EQ(geometry.labelStep(), 1);
    for (const MeterTick& t : geometry.ticks()) EXPECT_GT(length(t), 0.15 * 75);

    EXPECT_EQ(splitScaleText("").labelFieldCount, -1);
    input.tickCount = 0;
    geometry.layout(input);
    EXPECT_TRUE(geometry.ticks().empty());
}

// The margin comes from the font height and is not scaled, so it is subtracted before comparing.
// The pivot's distance below it grows from 110 to 165.
TEST(MeterGeometry, AspectStretchesVerticalDistancesOnly)
{
    MeterGeometry::Input input;
    input.width = 200;
    input.height = 200;
    input.charHeight = 16;
    input.labelFieldCount = 6;
    MeterGeometry square;
    square.layout(input);
    input.aspect = {100, 150};
    MeterGeometry tall;
    tall.layout(input);
    const int top = square.topMargin();
    EXPECT_EQ(tall.pivot().y - top, static_cast<int>(std::lround((square.pivot().y - top) * 1.5)));
    EXPECT_EQ(tall.ticks()[0].x2, square.ticks()[0].x2);
}

} // namespace
