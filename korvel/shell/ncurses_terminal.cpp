#include "korvel/shell/ncurses_terminal.h"

#include "codepage/codepage.h"

#include <ncurses.h>
#include <term.h>

#include <clocale>
#include <langinfo.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <unistd.h>

namespace korvel {

namespace {

// The terminal in use, for the signal handlers and the exit handler: a
// process has one terminal, and the handlers can reach it no other way.
NcursesTerminal* gActive = nullptr;
volatile std::sig_atomic_t gResumed = 0;

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGBUS, SIGFPE, SIGILL};

extern "C" void onFatalSignal(int sig)
{
    if (gActive)
        endwin();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

extern "C" void onSuspend(int)
{
    if (gActive)
        endwin();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(SIGTSTP); // stops here until continued
    std::signal(SIGTSTP, onSuspend);
    gResumed = 1;
}

extern "C" void onContinue(int) { gResumed = 1; }

extern "C" void restoreAtExit()
{
    if (gActive)
        gActive->stop();
}

// The handlers that were there before ours, put back on stop.
struct sigaction gPrevious[std::size(kFatalSignals) + 2];

void setHandler(std::size_t slot, int sig, void (*handler)(int))
{
    sigaction(sig, nullptr, &gPrevious[slot]);
    if (gPrevious[slot].sa_handler == SIG_IGN)
        return; // started ignoring it (nohup): keep it so
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void installHandlers()
{
    std::size_t slot = 0;
    for (int sig : kFatalSignals)
        setHandler(slot++, sig, onFatalSignal);
    setHandler(slot++, SIGTSTP, onSuspend);
    setHandler(slot, SIGCONT, onContinue);
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        std::atexit(restoreAtExit);
        atExitRegistered = true;
    }
}

void removeHandlers()
{
    std::size_t slot = 0;
    for (int sig : kFatalSignals)
        sigaction(sig, &gPrevious[slot++], nullptr);
    sigaction(SIGTSTP, &gPrevious[slot++], nullptr);
    sigaction(SIGCONT, &gPrevious[slot], nullptr);
}

// PC colour numbers (blue is 1, red is 4) to curses colours.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// xterm's sequences for the Ctrl forms, for terminfo entries that lack them.
struct Fallback {
    const char* name;
    const char* sequence;
};
constexpr Fallback kFallbacks[] = {
    {"kLFT5", "\033[1;5D"}, {"kRIT5", "\033[1;5C"}, {"kUP5", "\033[1;5A"}, {"kDN5", "\033[1;5B"},
    {"kHOM5", "\033[1;5H"}, {"kEND5", "\033[1;5F"}, {"kPRV5", "\033[5;5~"}, {"kNXT5", "\033[6;5~"},
    {"kIC5", "\033[2;5~"},  {"kDC5", "\033[3;5~"},
};

// Home and End come in several forms depending on terminal and mode.
constexpr std::pair<const char*, int> kHomeEndForms[] = {
    {"\033[H", KEY_HOME}, {"\033OH", KEY_HOME}, {"\033[1~", KEY_HOME}, {"\033[7~", KEY_HOME},
    {"\033[F", KEY_END},  {"\033OF", KEY_END},  {"\033[4~", KEY_END},  {"\033[8~", KEY_END},
};

constexpr int kFirstOwnKeyCode = 0x7000;

} // namespace

NcursesTerminal::NcursesTerminal() = default;

NcursesTerminal::~NcursesTerminal() { stop(); }

bool NcursesTerminal::start(std::FILE* out, std::FILE* in, const char* termType)
{
    if (running_)
        return true;
    std::setlocale(LC_ALL, "");
    // Only the characters follow the environment; numbers keep the point.
    std::setlocale(LC_NUMERIC, "C");
    // Without any locale (plain C, common over ssh and in containers) the
    // glyphs could not be shown at all; today's terminals speak UTF-8.
    if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    if (!out && !in && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)))
        return false;
    setenv("ESCDELAY", "25", 0);
    SCREEN* screen = newterm(termType, out ? out : stdout, in ? in : stdin);
    if (!screen)
        return false;
    term_ = screen;
    set_term(screen);
    set_escdelay(25);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    normalAttr_ = kAttrNormal; // curses' own pair 0, light grey on black
    pairReady_ = {};           // a new screen has no pairs yet
    if (has_colors()) {
        start_color();
        // Pair 0 is light grey on black, the PC's normal attribute, also
        // where NCURSES_ASSUMED_COLORS asks for the terminal's own colours,
        // which would put black on white beside cells with black ground.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        colours_ = COLORS;
    } else {
        colours_ = 0;
    }
    registerNamedKeys();

    running_ = true;
    shownValid_ = false;
    cursorMode_ = -1;
    gActive = this;
    installHandlers();
    handleResize();
    return true;
}

void NcursesTerminal::stop()
{
    if (!running_)
        return;
    running_ = false;
    if (gActive == this)
        gActive = nullptr;
    removeHandlers();
    curs_set(1);
    endwin();
    delscreen(static_cast<SCREEN*>(term_));
    term_ = nullptr;
}

void NcursesTerminal::registerNamedKeys()
{
    int nextCode = kFirstOwnKeyCode;
    auto codeFor = [&nextCode](const char* sequence) {
        int code = key_defined(sequence);
        if (code > 0)
            return code;
        define_key(sequence, nextCode);
        return nextCode++;
    };
    for (const auto& [name, scanCode] : KeyDecoder::namedKeys()) {
        std::string capName(name);
        char* sequence = tigetstr(capName.c_str());
        if (sequence && sequence != reinterpret_cast<char*>(-1) && *sequence)
            decoder_.addNamedKey(name, codeFor(sequence));
    }
    for (const Fallback& f : kFallbacks)
        decoder_.addNamedKey(f.name, codeFor(f.sequence));
    for (auto [sequence, code] : kHomeEndForms)
        if (key_defined(sequence) <= 0)
            define_key(sequence, code);
}

bool NcursesTerminal::fits() const { return COLS >= kScreenColumns && LINES >= kScreenRows; }

void NcursesTerminal::handleResize()
{
    if (!fits()) {
        tooSmall_ = true;
        showNotice();
        return;
    }
    tooSmall_ = false;
    redrawAll();
}

void NcursesTerminal::showNotice()
{
    erase();
    curs_set(0);
    cursorMode_ = 0;
    // Word-wrapped to the width there is, from the top left.
    std::string notice = kTooSmallNotice;
    int width = COLS > 0 ? COLS : 1;
    int row = 0;
    std::string line;
    std::size_t pos = 0;
    auto flush = [&] {
        mvaddstr(row++, 0, line.c_str());
        line.clear();
    };
    while (pos < notice.size()) {
        std::size_t space = notice.find(' ', pos);
        std::string word = notice.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
        pos = space == std::string::npos ? notice.size() : space + 1;
        // Characters, not bytes, count for the width (the notice holds "×").
        auto widthOf = [](const std::string& s) {
            int n = 0;
            for (unsigned char c : s)
                n += (c & 0xC0) != 0x80;
            return n;
        };
        if (!line.empty() && widthOf(line) + 1 + widthOf(word) > width)
            flush();
        line += line.empty() ? word : " " + word;
    }
    if (!line.empty())
        flush();
    shownValid_ = false;
    refresh();
}

void NcursesTerminal::redrawAll()
{
    clear();
    shownValid_ = false;
    show(lastScreen_);
}

std::uint32_t NcursesTerminal::attributesFor(std::uint8_t attr, short& pair)
{
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x0F;
    if (colours_ == 0) {
        pair = 0;
        attr_t a = (fg & 8) ? A_BOLD : A_NORMAL;
        return bg != 0 ? a | A_REVERSE : a;
    }
    // The normal attribute is curses' pair 0: its cells need no colour
    // sequences at all.
    if (attr == normalAttr_) {
        pair = 0;
        return A_NORMAL;
    }
    const bool sixteen = sixteenColours();
    attr_t extra = A_NORMAL;
    short cf = kPcToCurses[fg & 7];
    short cb = kPcToCurses[bg & 7];
    int number;
    if (sixteen) {
        cf = static_cast<short>(cf + ((fg & 8) ? 8 : 0));
        cb = static_cast<short>(cb + ((bg & 8) ? 8 : 0));
        number = 1 + fg + 16 * bg;
    } else {
        // Eight colours: bright foreground as bold, bright background dropped.
        if (fg & 8)
            extra = A_BOLD;
        number = 1 + (fg & 7) + 8 * (bg & 7);
    }
    if (!pairReady_[static_cast<std::size_t>(number)]) {
        init_pair(static_cast<short>(number), cf, cb);
        pairReady_[static_cast<std::size_t>(number)] = true;
    }
    pair = static_cast<short>(number);
    return extra;
}

bool NcursesTerminal::sixteenColours() const { return colours_ >= 16 && COLOR_PAIRS > 256; }

// ncurses leaves the terminal in pair 0 after every update and sets colours
// again for any other pair, so the attribute that covers most of the screen
// (white on black in the editor, light grey in the menus) becomes pair 0.
// A keystroke that changes a few cells of it then costs no colour sequences.
// Only with sixteen colours, where every attribute is a pure colour pair.
void NcursesTerminal::followCommonestAttr(const Screen& screen)
{
    if (!sixteenColours())
        return;
    std::array<int, 256> count{};
    for (const Cell& c : screen.cells())
        ++count[c.attr];
    int commonest = 0;
    for (int a = 1; a < 256; ++a)
        if (count[static_cast<std::size_t>(a)] > count[static_cast<std::size_t>(commonest)])
            commonest = a;
    if (commonest == normalAttr_ || count[static_cast<std::size_t>(commonest)] <= kScreenCells / 2)
        return;
    const short fg = static_cast<short>(kPcToCurses[commonest & 7] + ((commonest & 0x08) ? 8 : 0));
    const short bg = static_cast<short>(kPcToCurses[(commonest >> 4) & 7] + ((commonest & 0x80) ? 8 : 0));
    if (assume_default_colors(fg, bg) != OK)
        return;
    // ncurses repaints what it drew in the old pair 0; the cells of the old
    // and the new normal attribute change pairs, so every cell goes again.
    normalAttr_ = static_cast<std::uint8_t>(commonest);
    shownValid_ = false;
}

void NcursesTerminal::drawCell(int x, int y, Cell c)
{
    wchar_t glyph[2] = {static_cast<wchar_t>(kubel::codepage::cp437ToUnicode(c.ch)), 0};
    if (glyph[0] == 0)
        glyph[0] = L' ';
    short pair = 0;
    attr_t a = attributesFor(c.attr, pair);
    cchar_t cc;
    setcchar(&cc, glyph, a, pair, nullptr);
    mvadd_wch(y - 1, x - 1, &cc);
}

void NcursesTerminal::takeResume()
{
    if (gResumed) {
        gResumed = 0;
        handleResize();
    }
}

void NcursesTerminal::show(const Screen& screen)
{
    if (!running_)
        return;
    if (&screen != &lastScreen_)
        lastScreen_ = screen;
    takeResume();
    if (tooSmall_)
        return;
    followCommonestAttr(screen);
    const auto& cells = screen.cells();
    for (int i = 0; i < kScreenCells; ++i) {
        if (shownValid_ && shown_[static_cast<std::size_t>(i)] == cells[static_cast<std::size_t>(i)])
            continue;
        drawCell(i % kScreenColumns + 1, i / kScreenColumns + 1, cells[static_cast<std::size_t>(i)]);
    }
    shown_ = cells;
    shownValid_ = true;

    if (screen.bellCount() != bellsSounded_) {
        bellsSounded_ = screen.bellCount();
        beep();
    }
    const CursorShape shape = screen.cursorShape();
    int mode = !shape.visible() ? 0 : (shape.end >= shape.start + 3 ? 2 : 1);
    if (mode != cursorMode_) {
        curs_set(mode);
        cursorMode_ = mode;
    }
    move(screen.cursorScreenY() - 1, screen.cursorScreenX() - 1);
    refresh();
}

std::optional<KeyEvent> NcursesTerminal::poll()
{
    if (!running_)
        return std::nullopt;
    takeResume();
    for (;;) {
        wint_t wch = 0;
        int r = get_wch(&wch);
        if (r == ERR)
            return std::nullopt;
        if (r == KEY_CODE_YES && wch == KEY_RESIZE) {
            handleResize();
            continue;
        }
        // Keys typed while the notice shows are dropped: the user cannot
        // see what they would do.
        if (tooSmall_)
            continue;
        if (auto key = decoder_.decode(static_cast<int>(wch), r == KEY_CODE_YES))
            return key;
    }
}

} // namespace korvel
