/*
 * Starts a manual clock 16 milliseconds before the 32-bit counter wraps and checks that
 * differences taken across the wrap stay exact.
 */
#include "clock/clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, ElapsedTimeSurvivesTheWrap)
{
    kubel::ManualClock clock(0xFFFFFFF0u);
    const std::uint32_t start = clock.milliseconds();
    clock.advance(0x20);
    // 0xFFFFFFF0 + 0x20 leaves 0x10.
    EXPECT_EQ(clock.milliseconds(), 0x10u);
    EXPECT_EQ(clock.elapsedSince(start), 0x20u);
    clock.sleepMilliseconds(5); // the manual clock's waits only move it on
    EXPECT_EQ(clock.elapsedSince(start), 0x25u);
    clock.set(7);
    EXPECT_EQ(clock.milliseconds(), 7u);
}

} // namespace
