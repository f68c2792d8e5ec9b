/*
 * Turns message boxes into lines of terminal text and answers them at once, without waiting for
 * anyone.
 */
#include "tovk/batch/console_messages.h"

#include "tovk/batch/terminal_text.h"

namespace tovk {

void writeConsoleLine(std::FILE* out, std::string_view utf8)
{
    const std::string text = terminalText(utf8);
    // Written by length, as the text need not end at a NUL.
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

MessageAnswer ConsoleMessages::show(std::string_view, std::string_view text, MessageIcon, MessageButtons buttons)
{
    writeConsoleLine(out_, text);
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
    default: return MessageAnswer::Ok;
    }
}

} // namespace tovk
