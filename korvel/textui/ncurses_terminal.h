#pragma once

#include "korvel/textui/display.h"
#include "korvel/textui/glyph_table.h"
#include "korvel/textui/key_decoder.h"
#include "korvel/textui/key_event.h"
#include "korvel/textui/screen.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <optional>

namespace korvel {

// The real terminal under ncursesw: shows the screen (only the cells that
// changed, code page 437 in the locale's character set as GlyphTable
// chooses, attributes as colour pairs) and reads keys as PC key events,
// decoding escape sequences itself (KeyDecoder) with the escape delay of
// $ESCDELAY (25 ms when unset). Raw mode, so ^S, ^Q and ^C reach the
// program; bracketed paste is on while it runs. A terminal without cursor
// addressing (TERM=dumb) is refused.
//
// Signals: SIGTERM, SIGHUP and SIGINT only set a flag; endRequest() reports
// it, and the key wait that sees it ends the program the safe way (the
// console's end handler). A second such signal before that ends at once.
// The terminal is restored on stop, at exit, on a crash signal (then
// re-raised) and on suspend (set up again when continued).
//
// A terminal smaller than 80 x 25 shows a notice instead of the screen
// until it is large enough; keys typed meanwhile are dropped, except Ctrl-C
// and Esc twice, which end the program the same safe way.
class NcursesTerminal final : public Display, public KeySource {
public:
    NcursesTerminal();
    ~NcursesTerminal() override;
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    // Takes the terminal (the controlling one, or `out`/`in` when given, as
    // a benchmark does; `termType` overrides $TERM; a file that is no
    // terminal takes its size from LINES and COLUMNS). False when there is no
    // usable terminal.
    bool start(std::FILE* out = nullptr, std::FILE* in = nullptr, const char* termType = nullptr);
    void stop();

    void show(const Screen& screen) override;
    std::optional<KeyEvent> poll() override;
    bool waitForInput(int timeoutMs, int otherDescriptor) override;
    int endRequest() const override;
    bool exhausted() const override { return endRequest() != 0; }

    // Holds SIGTERM, SIGHUP and SIGINT back for its lifetime, so that the
    // rescue of the text is never cut off half-way (a temporary file left,
    // the work file not yet replaced). Held signals arrive when it ends.
    class EndSignalsHeld {
    public:
        EndSignalsHeld();
        ~EndSignalsHeld();
        EndSignalsHeld(const EndSignalsHeld&) = delete;
        EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

    private:
        sigset_t before_;
    };

    // The escape delay: $ESCDELAY in milliseconds when it is a number,
    // otherwise 25.
    static int escapeDelayFromEnvironment();

    static constexpr const char32_t* kTooSmallNotice =
        U"Das Fenster ist zu klein: korvel braucht mindestens 80 × 25 Zeichen. "
        U"Strg-C oder zweimal Esc beendet korvel; der Text wird in InArbeit.Kor gesichert.";

private:
    void registerTerminfoKeys();
    void takeKeyWhileTooSmall(const KeyEvent& key);
    void setBracketedPaste(bool on);
    void redrawAll();
    void drawCell(int x, int y, Cell c);
    std::uint32_t attributesFor(std::uint8_t attr, short& pair);
    bool sixteenColours() const;
    void followCommonestAttr(const Screen& screen);
    void takeResume();
    bool fits() const;
    void showNotice();
    void handleResize();

    KeyDecoder decoder_;
    GlyphTable glyphs_;
    int inputFd_ = -1;
    int escapeDelayMs_ = 25;
    long long escapeDeadline_ = 0; // steady milliseconds; a pending ESC is Esc after it
    bool escOnceWhileTooSmall_ = false;
    int userEnd_ = 0;
    bool running_ = false;
    bool tooSmall_ = false;
    void* term_ = nullptr; // SCREEN* of newterm
    std::array<Cell, kScreenCells> shown_{};
    bool shownValid_ = false;
    Screen lastScreen_;
    unsigned bellsSounded_ = 0;
    int cursorMode_ = -1;
    int colours_ = 8;
    std::uint8_t normalAttr_ = kAttrNormal; // drawn as curses' pair 0
    std::array<bool, 257> pairReady_{};
};

} // namespace korvel
