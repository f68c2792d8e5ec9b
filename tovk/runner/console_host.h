#pragma once

#include "tovk/device/device_link.h"
#include "tovk/device/message_box.h"
#include "tovk/interpreter/interpreter_host.h"

#include <cstdio>
#include <functional>

namespace tovk {

class StdinKeys;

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

// The interpreter's host in tovk-run: every result-window entry is a line
// on standard output (in the terminal's character set, see terminalText; no
// width wrapping), messages go to standard
// error, the abort condition is Ctrl-C, key presses come from standard input.
class ConsoleHost final : public InterpreterHost {
public:
    ConsoleHost(std::FILE* results, MessageBoxes& messages, StdinKeys& keys, std::function<bool()> abortCondition);

    void showLine(std::string_view, int, int) override {}
    void showWaitText(std::string_view) override {}
    void clearResults() override {}
    void appendResult(std::string_view entry) override;
    bool abortRequested() override { return abortCondition_(); }
    bool takeKeyPress() override;
    void discardKeyPresses() override;
    void beep() override;
    MessageBoxes& messageBoxes() override { return messages_; }

private:
    std::FILE* results_;
    MessageBoxes& messages_;
    StdinKeys& keys_;
    std::function<bool()> abortCondition_;
};

} // namespace tovk
