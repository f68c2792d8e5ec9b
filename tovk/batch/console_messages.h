#pragma once

#include "tovk/device/device_link.h"
#include "tovk/device/message_box.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace tovk {

// Message boxes of a run without display: the text goes to standard error
// (in the terminal's character set) and every box is answered with its
// first button.
class ConsoleMessages final : public MessageBoxes {
public:
    explicit ConsoleMessages(std::FILE* out) : out_(out) {}
    MessageAnswer show(std::string_view caption, std::string_view text, MessageIcon icon,
                       MessageButtons buttons) override;

private:
    std::FILE* out_;
};

// The device link's needs: no Ctrl key to hold, no window messages to drop.
class ConsoleLinkHost final : public LinkHost {
public:
    bool isCtrlDown() override { return false; }
    void discardPendingKeys() override {}
};

// Writes one line of UTF-8 text in the terminal's character set (see
// terminalText) and flushes it at once, so that a script reading the pipe
// sees each line as the program runs.
void writeConsoleLine(std::FILE* out, std::string_view utf8);

} // namespace tovk
