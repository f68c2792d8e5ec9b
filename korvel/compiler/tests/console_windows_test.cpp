/*
 * Drives the terminal, the download and the compile run through a real Console and checks the text
 * that reaches the screen. Time comes from a manual clock, keys from a script and the serial line
 * from a fake port. The windows are closed when each run returns, so the tests take their
 * snapshots from callbacks during the run, either when the port is written to or when the run
 * pauses.
 */
#include "korvel/compiler/console_windows.h"
#include "korvel/textui/scripted_keys.h"
#include "serial/fake_serial_port.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(ConsoleTerminal, ReceivedByteShowsInItsWindowWhileTheCursorStaysInTheInput)
{
    kubel::ManualClock clock;
    ScriptedKeys keys(&clock);
    // The reply is due at 50 ms, before the 5 at 100, so a received byte arrives in the middle of
    // typing the number.
    keys.text("6").key(charKey('5'), 100).key(enterKey(), 200).key(escKey(), 300);
    Console console(clock, keys);
    console.windows().openPlainWindow(1, 1, 80, 3); // the menu bar
    kubel::serial::FakeSerialPort port(clock);
    int errorCode = 0;
    KubelSerial serial(port, clock, errorCode);
    serial.initSerialPort();
    port.queueReply(200, 50);

    // Look at the screen just before the Enter arrives.
    std::string received, input;
    int cursorX = 0, cursorY = 0;
    // Called when 65 is written, which is after the Enter was read and echoed but before the
    // windows close.
    port.setResponder([&](std::uint8_t, kubel::serial::FakeSerialPort&) {
        received = console.screen().rowText(5, 36, 45);
        input = console.screen().rowText(6, 2, 10);
        cursorX = console.screen().cursorScreenX();
        cursorY = console.screen().cursorScreenY();
    });
    runTerminal(console, serial);

    EXPECT_EQ(port.written(), std::vector<std::uint8_t>{65});
    EXPECT_EQ(received, "200       ");
    EXPECT_EQ(input.substr(0, 2), "65");
    EXPECT_EQ(cursorY, 6); // the input row; the echoed Enter went to its start
    EXPECT_EQ(cursorX, 2);
    EXPECT_EQ(console.windows().top(), 1); // both windows closed again
    EXPECT_EQ(console.screen().rowText(4, 1, 1), " ");
}

// What the user saw: the screen as the display was last given it.
class RecordingDisplay final : public Display {
public:
    // Copies the rows because the screen goes on changing. What is drawn but never passed on to
    // the display does not show up here.
    void show(const Screen& screen) override
    {
        shownRow5 = screen.rowText(5, 2, 40);
        shownTitleRow = screen.rowText(4, 1, 80);
    }
    std::string shownRow5, shownTitleRow;
};

TEST(ConsoleDownload, WindowAndEchoAreShownWhileTheCellsGoOut)
{
    kubel::ManualClock clock;
    ScriptedKeys keys(&clock);
    RecordingDisplay display;
    Console console(clock, keys, &display);
    kubel::serial::FakeSerialPort port(clock);
    CompilerState state;
    KubelSerial serial(port, clock, state.errorCode);
    CodeImage image;
    state.addressCounter = 40;

    // A Kubel that asks for every byte 3 ms after the last; when the
    // transfer closes, the display must already show the echo.
    std::string seenAtClose, titleAtClose;
    // Tells a cell's value from the 01 announcing it; it is tested before 01, so a value of 1
    // would not count as an announcement. 05 and 06 are matched regardless, which works because
    // the cells sent here are 00.
    bool cellFollows = false;
    port.setResponder([&](std::uint8_t b, kubel::serial::FakeSerialPort& p) {
        if (b == 5) {
            p.queueReply(0, 3);
        } else if (cellFollows) {
            cellFollows = false;
            p.queueReply(0, 3);
        } else if (b == 1) {
            cellFollows = true;
        }
        if (b == 6) {
            seenAtClose = display.shownRow5;
            titleAtClose = display.shownTitleRow;
        }
    });
    EXPECT_EQ(downloadImage(console, serial, image, state, "AMPEL.KOR"), 0);
    EXPECT_NE(titleAtClose.find("AMPEL.KOR"), std::string::npos);
    EXPECT_EQ(seenAtClose.substr(0, 12), "00 00 00 00 ");
}

TEST(ConsoleCompile, ListsInTheFramedWindowAndEndsWithTheHexView)
{
    kubel::ManualClock clock;
    ScriptedKeys keys(&clock);
    Console console(clock, keys);
    InstructionTable table;
    table.load("AUS 10XX\r\n");
    CompilerState state;
    CodeImage image;
    ConsoleWorkWindow window(console);

    std::vector<std::string> shown;
    CompileRun run{table,
                   state,
                   image,
                   window,
                   [&](std::uint32_t ms) {
                       // The title row is 80 characters and the separator one, so the listing text
                       // starts at offset 81.
                       shown.push_back(console.screen().rowText(4, 1, 80) + "|" + console.screen().rowText(5, 2, 60));
                       // Moving the clock by hand makes the two pauses add up to 3000 ms without
                       // real waiting.
                       clock.advance(ms);
                   },
                   [] {}};
    EXPECT_EQ(compileSource(run, "AMPEL.KOR", "aus 5\r\n"), 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("AMPEL.KOR"), std::string::npos);
    EXPECT_EQ(shown[0].substr(81), "aus 5" + std::string(34, ' ') + " 02     1005" + std::string(8, ' '));
    // No menu bar was opened in this test, so no window at all remains.
    EXPECT_EQ(console.windows().top(), 0);
    EXPECT_EQ(clock.milliseconds(), 3000u);
}

} // namespace
} // namespace korvel
