/*
 * Carries result entries, key questions and beeps from an interpreter to the console, turning each
 * Windows-1252 entry into UTF-8 before it is written.
 */
#include "tovk/runner/console_host.h"

#include "codepage/codepage.h"
#include "tovk/batch/console_messages.h"
#include "tovk/runner/stdin_keys.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tovk {

ConsoleHost::ConsoleHost(std::FILE* results, MessageBoxes& messages, StdinKeys& keys,
                         std::function<bool()> abortCondition)
    : results_(results), messages_(messages), keys_(keys), abortCondition_(std::move(abortCondition))
{}

void ConsoleHost::appendResult(std::string_view entry)
{
    writeConsoleLine(results_, kubel::codepage::windows1252ToUtf8(entry));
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
    // Only a terminal gets the bell; a redirected error stream would otherwise collect BEL bytes
    // among its messages.
    if (::isatty(STDERR_FILENO) == 1) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
#endif
}

} // namespace tovk
