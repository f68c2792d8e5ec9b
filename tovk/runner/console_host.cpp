#include "tovk/runner/console_host.h"

#include "codepage/codepage.h"
#include "tovk/runner/stdin_keys.h"
#include "tovk/runner/terminal_text.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tovk {

namespace {

// Flushed at once, so that a script reading the pipe sees each line as the
// program runs. `utf8` goes out in the terminal's character set.
void writeLine(std::FILE* out, std::string_view utf8)
{
    const std::string text = terminalText(utf8);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

} // namespace

MessageAnswer ConsoleMessages::show(std::string_view, std::string_view text, MessageIcon, MessageButtons buttons)
{
    writeLine(out_, text);
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
    default: return MessageAnswer::Ok;
    }
}

ConsoleHost::ConsoleHost(std::FILE* results, MessageBoxes& messages, StdinKeys& keys,
                         std::function<bool()> abortCondition)
    : results_(results), messages_(messages), keys_(keys), abortCondition_(std::move(abortCondition))
{}

void ConsoleHost::appendResult(std::string_view entry)
{
    writeLine(results_, kubel::codepage::windows1252ToUtf8(entry));
}

bool ConsoleHost::takeKeyPress()
{
    return keys_.takeKeyPress();
}

void ConsoleHost::discardKeyPresses()
{
    keys_.discard();
}

void ConsoleHost::beep()
{
#ifndef _WIN32
    if (::isatty(STDERR_FILENO) == 1) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
#endif
}

} // namespace tovk
