// A small program on the real terminal, for the test that drives it in tmux:
// a framed window with umlauts, every key read shown as its PC codes, and
// ^F opens the file selection box.

#include "clock/clock.h"
#include "codepage/codepage.h"
#include "korvel/textui/console.h"
#include "korvel/textui/dialogs.h"
#include "korvel/textui/ncurses_terminal.h"

#include <string>

int main()
{
    using namespace korvel;
    NcursesTerminal terminal;
    if (!terminal.start()) return 2;
    kubel::SteadyClock clock;
    Console console(clock, terminal, &terminal);
    Screen& screen = console.screen();
    screen.writeLine(kubel::codepage::utf8ToCp437("Hintergrund: Grüße aus dem Fenster 0"));
    console.windows().openFramedWindow(10, 5, 70, 15, kubel::codepage::utf8ToCp437(" Prüfung "));
    screen.writeLine(kubel::codepage::utf8ToCp437("Äpfel, Öl, Übermut: äöü ß"));
    screen.writeLine("Esc = Ende");
    for (;;) {
        KeyEvent key = console.keyboard().readKeyEvent();
        if (key.ch == 27) break;
        screen.writeLine("ch=" + std::to_string(key.ch) + " scan=" + std::to_string(key.scan));
        if (key.ch == 6) // ^F: the file selection box
            screen.writeLine(kubel::codepage::utf8ToCp437(fileSelectionBox(console, "*.kor")));
    }
    console.windows().closeAll();
    console.refresh();
    terminal.stop();
    return 0;
}
