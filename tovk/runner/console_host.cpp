#include "tovk/runner/console_host.h"

#include "tovk/runner/stdin_keys.h"

#include "codepage/codepage.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tovk {

MessageAnswer ConsoleMessages::show(std::string_view, std::string_view text, MessageIcon,
                                    MessageButtons buttons)
{
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
    default: return MessageAnswer::Ok;
    }
}

ConsoleHost::ConsoleHost(std::FILE* results, MessageBoxes& messages, StdinKeys& keys,
                         std::function<bool()> abortCondition)
    : results_(results), messages_(messages), keys_(keys),
      abortCondition_(std::move(abortCondition))
{
}

void ConsoleHost::appendResult(std::string_view entry)
{
    const auto text = kubel::codepage::windows1252ToUtf8(entry);
    std::fwrite(text.data(), 1, text.size(), results_);
    std::fputc('\n', results_);
    std::fflush(results_);
}

bool ConsoleHost::takeKeyPress() { return keys_.takeKeyPress(); }

void ConsoleHost::discardKeyPresses() { keys_.discard(); }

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
