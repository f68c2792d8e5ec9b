#pragma once

#include "korvel/shell/display.h"
#include "korvel/shell/key_decoder.h"
#include "korvel/shell/key_event.h"
#include "korvel/shell/screen.h"

#include <array>
#include <cstdio>
#include <optional>

namespace korvel {

// The real terminal under ncursesw: shows the screen (only the cells that
// changed, code page 437 as Unicode, attributes as colour pairs) and reads
// keys as PC key events. Raw mode, so ^S, ^Q and ^C reach the program. The
// terminal is restored on stop, at exit, on a crash signal (then re-raised)
// and on suspend (set up again when continued). A terminal smaller than
// 80 x 25 shows a notice instead of the screen until it is large enough;
// keys typed meanwhile are dropped.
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
    bool running() const { return running_; }

    void show(const Screen& screen) override;
    std::optional<KeyEvent> poll() override;

    static constexpr const char* kTooSmallNotice =
        "Das Fenster ist zu klein: korvel braucht mindestens 80 \xC3\x97 25 Zeichen.";

private:
    void registerNamedKeys();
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
