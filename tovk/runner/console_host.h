#pragma once

#include "tovk/device/message_box.h"
#include "tovk/interpreter/interpreter_host.h"

#include <cstdio>
#include <functional>

namespace tovk {

class StdinKeys;

// The interpreter's host in tovk-run: every result-window entry is a line
// on standard output (in the terminal's character set, no width wrapping), messages go to standard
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
