/*
 * Puts the compile run, the download and the terminal on the workbench's screen. The last three
 * functions each build short-lived adapters over the shared Console and hand them to the overload
 * that works on the plain interfaces. The console has one selected window and all output goes
 * there, so the terminal selects one of its two windows before each change of direction, while the
 * work window writes to the one it has just opened.
 */
#include "korvel/compiler/console_windows.h"

namespace korvel {

void ConsoleWorkWindow::open(std::string_view title)
{
    console_.windows().openFramedWindow(1, 4, 80, 24, title);
    if (live_) console_.refresh();
}

void ConsoleWorkWindow::clear()
{
    console_.screen().clear();
}
void ConsoleWorkWindow::close()
{
    console_.windows().closeWindow();
}

void ConsoleWorkWindow::write(std::string_view text)
{
    console_.screen().write(text);
    follow();
}

void ConsoleWorkWindow::lineBreak()
{
    console_.screen().lineBreak();
    follow();
}

// Shown at most every few milliseconds, so that a fast echo costs little.
void ConsoleWorkWindow::follow()
{
    // Without live_ nothing is drawn here; the text then waits for some other refresh of the
    // console.
    if (live_) console_.refreshWhilePolling();
}

void ConsoleWorkWindow::moveToColumn(int column)
{
    Screen& screen = console_.screen();
    screen.gotoXY(column, screen.whereY());
}

void ConsoleTerminalScreen::Output::moveToColumn(int column)
{
    Screen& screen = console_.screen();
    screen.gotoXY(column, screen.whereY());
}

void ConsoleTerminalScreen::open()
{
    WindowStack& windows = console_.windows();
    windows.openFramedWindow(1, 4, 30, 24, " Senden ");
    // Read before the second window opens, as top() then gives that one's number; selectWindow
    // needs both later.
    sendNumber_ = windows.top();
    windows.openFramedWindow(35, 4, 80, 24, " Empfangen ");
    receiveNumber_ = windows.top();
    console_.screen().clear();
}

void ConsoleTerminalScreen::close()
{
    // closeWindow takes no number, so the two windows opened by open() need two calls.
    console_.windows().closeWindow();
    console_.windows().closeWindow();
}

TextSink& ConsoleTerminalScreen::sendWindow()
{
    // The sink returned does not know its window. One kept from here writes into the other window
    // after receiveWindow() has been called, so fetch it anew for each switch.
    console_.windows().selectWindow(sendNumber_);
    return send_;
}

TextSink& ConsoleTerminalScreen::receiveWindow()
{
    console_.windows().selectWindow(receiveNumber_);
    return received_;
}

void ConsoleTerminalScreen::pause(std::uint32_t ms)
{
    console_.delay(ms);
}

void pauseOnKeyPress(Console& console)
{
    Keyboard& keyboard = console.keyboard();
    // Without a waiting key the run goes on at once; the first read below takes the key that stops
    // it, the second the one that releases it.
    if (!keyboard.keyPressed()) return;
    keyboard.readKeyEvent();
    keyboard.readKeyEvent();
}

int compileSource(Console& console, InstructionTable& table, CompilerState& state, CodeImage& image,
                  const std::string& title, std::string_view source)
{
    ConsoleWorkWindow window(console);
    CompileRun run{table,
                   state,
                   image,
                   window,
                   [&console](std::uint32_t ms) { console.delay(ms); },
                   [&console] { pauseOnKeyPress(console); }};
    return compileSource(run, title, source);
}

int downloadImage(Console& console, KubelSerial& serial, const CodeImage& image, CompilerState& state,
                  const std::string& title)
{
    ConsoleWorkWindow window(console, ConsoleWorkWindow::Showing::Live);
    return downloadImage(serial, image, state, window, title, [&console](std::uint32_t ms) { console.delay(ms); });
}

int runTerminal(Console& console, KubelSerial& serial)
{
    ConsoleKeyInput keys(console);
    ConsoleTerminalScreen screen(console);
    return runTerminal(serial, keys, screen);
}

} // namespace korvel
