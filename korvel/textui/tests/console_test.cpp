#include "korvel/textui/console.h"
#include "korvel/textui/scripted_keys.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

// Counts what the console shows.
struct CountingDisplay final : Display {
    int shows = 0;
    void show(const Screen&) override { ++shows; }
};

struct ConsoleTest : ::testing::Test {
    kubel::ManualClock clock;
    ScriptedKeys keys{&clock};
    CountingDisplay display;
    Console console{clock, keys, &display};
};

TEST_F(ConsoleTest, DelaySleepsOnTheClockShowsTheScreenAndKeepsKeys)
{
    console.screen().write("Kubel");
    keys.key(charKey('a'), 300);
    console.delay(1000);
    EXPECT_EQ(clock.milliseconds(), 1000u);
    EXPECT_EQ(display.shows, 1); // shown once before the wait, nothing new after
    EXPECT_TRUE(console.keyboard().keyPressed());
    EXPECT_EQ(console.keyboard().readKey(), 'a');
}

TEST_F(ConsoleTest, PollingLoopSleepsOnlyWhenNothingChanged)
{
    Keyboard& keyboard = console.keyboard();
    // Output between polls (a listing, a redraw): no sleeping, and nothing
    // shown before the change has stood for a moment.
    for (int i = 0; i < 5; ++i) {
        console.screen().write('x');
        EXPECT_FALSE(keyboard.keyPressed());
    }
    EXPECT_EQ(clock.milliseconds(), 0u);
    EXPECT_EQ(display.shows, 0);
    // An idle loop (the terminal waiting for bytes) sleeps short slices, and
    // the output appears once it is kLiveRefreshMs old.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(keyboard.keyPressed());
    EXPECT_EQ(clock.milliseconds(), 30 * Keyboard::kIdlePollSliceMs);
    EXPECT_EQ(display.shows, 1);
    // Waiting for a key shows the screen at once.
    console.screen().write('y');
    keys.key(charKey('k'), 100);
    EXPECT_EQ(keyboard.readKey(), 'k');
    EXPECT_EQ(display.shows, 2);
}

TEST_F(ConsoleTest, ExtendedKeysAsCrtAndBiosReadThem)
{
    Keyboard& keyboard = console.keyboard();
    keys.extended(scan::kUp).extended(scan::kDown).ch('q');
    EXPECT_EQ(keyboard.readKey(), 0);
    EXPECT_TRUE(keyboard.keyPressed()); // the scan code waits
    EXPECT_EQ(keyboard.readKey(), scan::kUp);
    EXPECT_EQ(keyboard.readKey(), 0);
    EXPECT_EQ(keyboard.readKeyEvent(), extendedKey(scan::kDown)); // second half first
    EXPECT_EQ(keyboard.readKeyEvent(), charKey('q'));
    keys.ch('1').ch('2');
    keyboard.discardPending();
    EXPECT_FALSE(keyboard.keyPressed());
}

} // namespace
} // namespace korvel
