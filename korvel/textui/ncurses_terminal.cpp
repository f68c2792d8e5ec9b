#include "korvel/textui/ncurses_terminal.h"

#include <ncurses.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace korvel {

namespace {

// The terminal in use, for the signal handlers and the exit handler: a
// process has one terminal, and the handlers can reach it no other way.
NcursesTerminal* gActive = nullptr;
volatile std::sig_atomic_t gResumed = 0;
volatile std::sig_atomic_t gEndSignal = 0;
int gOutputFd = -1; // the terminal's output, for what a handler writes itself

constexpr char kPasteOn[] = "\033[?2004h";
constexpr char kPasteOff[] = "\033[?2004l";

// Signals that ask the program to end: it saves the text and ends from its
// key wait. Crash signals (and SIGQUIT, which asks for a core) end at once.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGQUIT, SIGBUS, SIGFPE, SIGILL};

// write() alone, so that the signal handlers may call it too.
void sendPasteMode(bool on)
{
    if (gOutputFd < 0) return;
    const ssize_t ignored =
        on ? write(gOutputFd, kPasteOn, sizeof kPasteOn - 1) : write(gOutputFd, kPasteOff, sizeof kPasteOff - 1);
    (void)ignored;
}

extern "C" void onFatalSignal(int sig)
{
    if (gActive) {
        sendPasteMode(false);
        endwin();
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Only a flag: the key wait sees it. A second SIGTERM or SIGINT before the
// program could act on the first ends it at once (a program that hangs).
// SIGHUP never does: a closed window sends it more than once (the shell
// passes its own on, the kernel sends another when the shell ends), and
// the terminal may have gone before the first one came.
extern "C" void onEndSignal(int sig)
{
    if (gEndSignal != 0 && sig != SIGHUP) {
        onFatalSignal(sig);
        return;
    }
    if (gEndSignal == 0) gEndSignal = sig;
}

extern "C" void onSuspend(int)
{
    if (gActive) {
        sendPasteMode(false);
        endwin();
    }
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(SIGTSTP); // stops here until continued
    std::signal(SIGTSTP, onSuspend);
    gResumed = 1;
}

extern "C" void onContinue(int)
{
    gResumed = 1;
}

extern "C" void restoreAtExit()
{
    if (gActive) gActive->stop();
}

// The handlers that were there before ours, put back on stop.
struct sigaction gPrevious[std::size(kEndSignals) + std::size(kFatalSignals) + 2];

void setHandler(std::size_t slot, int sig, void (*handler)(int))
{
    sigaction(sig, nullptr, &gPrevious[slot]);
    if (gPrevious[slot].sa_handler == SIG_IGN) return; // started ignoring it (nohup): keep it so
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void installHandlers()
{
    std::size_t slot = 0;
    for (int sig : kEndSignals) setHandler(slot++, sig, onEndSignal);
    for (int sig : kFatalSignals) setHandler(slot++, sig, onFatalSignal);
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
    for (int sig : kEndSignals) sigaction(sig, &gPrevious[slot++], nullptr);
    for (int sig : kFatalSignals) sigaction(sig, &gPrevious[slot++], nullptr);
    sigaction(SIGTSTP, &gPrevious[slot++], nullptr);
    sigaction(SIGCONT, &gPrevious[slot], nullptr);
}

long long steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// PC colour numbers (blue is 1, red is 4) to curses colours.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// A PC colour 0 to 15 among sixteen curses colours: the bright ones are the
// upper eight.
short sixteenColour(int pcColour)
{
    return static_cast<short>(kPcToCurses[pcColour & 7] + ((pcColour & 8) ? 8 : 0));
}

} // namespace

NcursesTerminal::NcursesTerminal() = default;

NcursesTerminal::~NcursesTerminal()
{
    stop();
}

NcursesTerminal::EndSignalsHeld::EndSignalsHeld()
{
    sigset_t ends;
    sigemptyset(&ends);
    for (int sig : kEndSignals) sigaddset(&ends, sig);
    sigprocmask(SIG_BLOCK, &ends, &before_);
}

NcursesTerminal::EndSignalsHeld::~EndSignalsHeld()
{
    sigprocmask(SIG_SETMASK, &before_, nullptr);
}

int NcursesTerminal::escapeDelayFromEnvironment()
{
    constexpr int kDefault = 25;
    const char* text = std::getenv("ESCDELAY");
    if (!text || !*text || std::strlen(text) > 5) return kDefault;
    int value = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return kDefault;
        value = value * 10 + (*c - '0');
    }
    return value;
}

bool NcursesTerminal::start(std::FILE* out, std::FILE* in, const char* termType)
{
    if (running_) return true;
    // The characters follow the environment, as curses' do: a plain C
    // locale is ASCII. Numbers keep the point.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    if (!out && !in && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))) return false;
    SCREEN* screen = newterm(termType, out ? out : stdout, in ? in : stdin);
    if (!screen) return false;
    set_term(screen);
    // Without cursor addressing (dumb, a printing terminal) the screen
    // cannot be drawn: refuse it as an unknown terminal is refused.
    const char* cup = tigetstr("cup");
    if (!cup || cup == reinterpret_cast<char*>(-1) || tigetflag("hc") > 0) {
        endwin();
        delscreen(screen);
        return false;
    }
    term_ = screen;
    glyphs_ = GlyphTable::forCurrentLocale();
    inputFd_ = fileno(in ? in : stdin);
    gOutputFd = fileno(out ? out : stdout);
    escapeDelayMs_ = escapeDelayFromEnvironment();
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // The key decoder reads escape sequences itself.
    keypad(stdscr, FALSE);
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
    registerTerminfoKeys();

    running_ = true;
    shownValid_ = false;
    cursorMode_ = -1;
    userEnd_ = 0;
    gEndSignal = 0;
    gActive = this;
    installHandlers();
    setBracketedPaste(true);
    handleResize();
    return true;
}

void NcursesTerminal::stop()
{
    if (!running_) return;
    running_ = false;
    if (gActive == this) gActive = nullptr;
    removeHandlers();
    setBracketedPaste(false);
    curs_set(1);
    endwin();
    delscreen(static_cast<SCREEN*>(term_));
    term_ = nullptr;
    gOutputFd = -1;
}

// Pasted text then comes between markers, and cannot act as commands.
void NcursesTerminal::setBracketedPaste(bool on)
{
    // Straight to the terminal: curses has sent all it drew at each refresh.
    sendPasteMode(on);
}

int NcursesTerminal::endRequest() const
{
    if (gEndSignal != 0) return gEndSignal;
    return userEnd_;
}

void NcursesTerminal::registerTerminfoKeys()
{
    for (const auto& [name, key] : KeyDecoder::terminfoKeys()) {
        std::string capName(name);
        char* sequence = tigetstr(capName.c_str());
        if (sequence && sequence != reinterpret_cast<char*>(-1) && *sequence) decoder_.addSequence(sequence, key);
    }
}

bool NcursesTerminal::fits() const
{
    return COLS >= kScreenColumns && LINES >= kScreenRows;
}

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
    // Word-wrapped to the width there is, from the top left, in the
    // locale's character set ("x" where it has no "×").
    const std::u32string notice = kTooSmallNotice;
    const std::size_t width = COLS > 0 ? static_cast<std::size_t>(COLS) : 1;
    int row = 0;
    std::u32string line;
    std::size_t pos = 0;
    auto flush = [&] {
        mvaddstr(row++, 0, toLocaleText(line).c_str());
        line.clear();
    };
    while (pos < notice.size()) {
        std::size_t space = notice.find(U' ', pos);
        std::u32string word = notice.substr(pos, space == std::u32string::npos ? std::u32string::npos : space - pos);
        pos = space == std::u32string::npos ? notice.size() : space + 1;
        if (!line.empty() && line.size() + 1 + word.size() > width) flush();
        line += line.empty() ? word : U" " + word;
    }
    if (!line.empty()) flush();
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
        cf = sixteenColour(fg);
        cb = sixteenColour(bg);
        number = 1 + fg + 16 * bg;
    } else {
        // Eight colours: bright foreground as bold, bright background dropped.
        if (fg & 8) extra = A_BOLD;
        number = 1 + (fg & 7) + 8 * (bg & 7);
    }
    if (!pairReady_[static_cast<std::size_t>(number)]) {
        init_pair(static_cast<short>(number), cf, cb);
        pairReady_[static_cast<std::size_t>(number)] = true;
    }
    pair = static_cast<short>(number);
    return extra;
}

bool NcursesTerminal::sixteenColours() const
{
    return colours_ >= 16 && COLOR_PAIRS > 256;
}

// ncurses leaves the terminal in pair 0 after every update and sets colours
// again for any other pair, so the attribute that covers most of the screen
// (white on black in the editor, light grey in the menus) becomes pair 0.
// A keystroke that changes a few cells of it then costs no colour sequences.
// Only with sixteen colours, where every attribute is a pure colour pair.
void NcursesTerminal::followCommonestAttr(const Screen& screen)
{
    if (!sixteenColours()) return;
    std::array<int, 256> count{};
    for (const Cell& c : screen.cells()) ++count[c.attr];
    int commonest = 0;
    for (int a = 1; a < 256; ++a)
        if (count[static_cast<std::size_t>(a)] > count[static_cast<std::size_t>(commonest)]) commonest = a;
    if (commonest == normalAttr_ || count[static_cast<std::size_t>(commonest)] <= kScreenCells / 2) return;
    if (assume_default_colors(sixteenColour(commonest & 0x0F), sixteenColour(commonest >> 4)) != OK) return;
    // ncurses repaints what it drew in the old pair 0; the cells of the old
    // and the new normal attribute change pairs, so every cell goes again.
    normalAttr_ = static_cast<std::uint8_t>(commonest);
    shownValid_ = false;
}

void NcursesTerminal::drawCell(int x, int y, Cell c)
{
    const Glyph& glyph = glyphs_[c.ch];
    wchar_t text[2] = {static_cast<wchar_t>(glyph.ch), 0};
    if (text[0] == 0) text[0] = L' ';
    short pair = 0;
    attr_t a = attributesFor(c.attr, pair);
    if (glyph.kind == Glyph::Kind::LineDrawing) a |= A_ALTCHARSET;
    cchar_t cc;
    setcchar(&cc, text, a, pair, nullptr);
    mvadd_wch(y - 1, x - 1, &cc);
}

void NcursesTerminal::takeResume()
{
    if (gResumed) {
        gResumed = 0;
        setBracketedPaste(true);
        handleResize();
    }
}

void NcursesTerminal::show(const Screen& screen)
{
    if (!running_) return;
    if (&screen != &lastScreen_) lastScreen_ = screen;
    takeResume();
    if (tooSmall_) return;
    followCommonestAttr(screen);
    const auto& cells = screen.cells();
    for (int i = 0; i < kScreenCells; ++i) {
        if (shownValid_ && shown_[static_cast<std::size_t>(i)] == cells[static_cast<std::size_t>(i)]) continue;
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
    if (!running_) return std::nullopt;
    takeResume();
    for (;;) {
        while (auto key = decoder_.next()) {
            // Keys typed while the notice shows are dropped: the user cannot
            // see what they would do.
            if (!tooSmall_) return key;
            takeKeyWhileTooSmall(*key);
        }
        wint_t wch = 0;
        const int r = get_wch(&wch);
        if (r == ERR) {
            if (decoder_.pending() && steadyMilliseconds() >= escapeDeadline_) {
                decoder_.flush();
                continue;
            }
            return std::nullopt;
        }
        if (r == KEY_CODE_YES) {
            if (wch == KEY_RESIZE) handleResize();
            continue;
        }
        decoder_.feed(static_cast<char32_t>(wch));
        escapeDeadline_ = steadyMilliseconds() + escapeDelayMs_;
    }
}

void NcursesTerminal::takeKeyWhileTooSmall(const KeyEvent& key)
{
    if (key.ch == 3 && key.paste == 0) {
        userEnd_ = kEndByUser;
    } else if (key == escKey()) {
        if (escOnceWhileTooSmall_) userEnd_ = kEndByUser;
        escOnceWhileTooSmall_ = true;
        return;
    }
    escOnceWhileTooSmall_ = false;
}

bool NcursesTerminal::waitForInput(int timeoutMs, int otherDescriptor)
{
    if (!running_ || inputFd_ < 0) return false;
    if (decoder_.hasKey() || gResumed) return true;
    if (endRequest() != 0) return false; // no key is waited for any more: the caller sleeps its slice
    int timeout = timeoutMs;
    if (decoder_.pending()) {
        const long long left = std::max(0LL, escapeDeadline_ - steadyMilliseconds());
        timeout = timeout < 0 ? static_cast<int>(left) : std::min(timeout, static_cast<int>(left));
    }
    pollfd fds[2] = {{inputFd_, POLLIN, 0}, {otherDescriptor, POLLIN, 0}};
    const int n = ::poll(fds, otherDescriptor >= 0 ? 2 : 1, timeout);
    // A terminal that has gone (its window closed) reads as an end of
    // file for ever: that ends the program as the hang-up signal does.
    if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) gEndSignal = SIGHUP;
    // A line that has hung up stays "readable" for ever; its owner finds
    // out when it reads, and meanwhile waits in slices.
    if (n > 0 && otherDescriptor >= 0 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) &&
        !(fds[1].revents & POLLIN))
        return false;
    return true;
}

} // namespace korvel
