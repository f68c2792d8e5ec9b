#include "tovk/runner/stdin_keys.h"

#ifndef _WIN32
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#endif

namespace tovk {

#ifndef _WIN32

namespace {

// The terminal's mode before tovk-run changed it; restored by the
// destructor, at exit and by the handlers of the signals that end the
// program (tcsetattr may be called from a signal handler).
struct termios savedMode;
volatile std::sig_atomic_t modeSaved = 0;

void restoreTerminal()
{
    if (modeSaved) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
}

extern "C" void restoreAndDie(int signal)
{
    restoreTerminal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

StdinKeys::StdinKeys()
{
    terminal_ = ::isatty(STDIN_FILENO) == 1;
    if (!terminal_ || ::tcgetattr(STDIN_FILENO, &savedMode) != 0) {
        terminal_ = false;
        return;
    }
    modeSaved = 1;
    std::atexit(restoreTerminal);
    for (const int s : {SIGTERM, SIGHUP, SIGQUIT}) std::signal(s, restoreAndDie);
    struct termios raw = savedMode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

StdinKeys::~StdinKeys()
{
    restoreTerminal();
    modeSaved = 0;
}

bool StdinKeys::readAvailable(char& c)
{
    if (endOfInput_) return false;
    struct pollfd fd {
        STDIN_FILENO, POLLIN, 0
    };
    if (::poll(&fd, 1, 0) <= 0 || (fd.revents & (POLLIN | POLLHUP)) == 0) return false;
    const auto got = ::read(STDIN_FILENO, &c, 1);
    if (got == 1) return true;
    if (got == 0 && !terminal_) endOfInput_ = true;
    return false;
}

bool StdinKeys::takeKeyPress()
{
    char c;
    if (terminal_) {
        bool pressed = false;
        while (readAvailable(c)) pressed = true;
        return pressed;
    }
    while (readAvailable(c)) {
        if (c == '\n') {
            partialLine_.clear();
            return true;
        }
        partialLine_ += c;
    }
    // A last line without line end counts once the input has ended.
    if (endOfInput_ && !partialLine_.empty()) {
        partialLine_.clear();
        return true;
    }
    return false;
}

void StdinKeys::discard()
{
    if (terminal_) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

#else

StdinKeys::StdinKeys() = default;
StdinKeys::~StdinKeys() = default;
bool StdinKeys::readAvailable(char&)
{
    return false;
}
bool StdinKeys::takeKeyPress()
{
    return false;
}
void StdinKeys::discard() {}

#endif

} // namespace tovk
