#pragma once

#include <string_view>

namespace tovk {

class MessageBoxes;

// What the interpreter needs of the run dialog (or of tovk-run) while a
// program runs. Texts are Windows-1252 bytes; the host converts them for
// display.
class InterpreterHost {
public:
    virtual ~InterpreterHost() = default;

    // The line being executed ("%5d  %s"), the loop depth and the pass
    // counter of the current loop depth.
    virtual void showLine(std::string_view text, int loopDepth, int passCounter) = 0;
    // "Warte noch  2.50 Sekunden", shown where the line is shown.
    virtual void showWaitText(std::string_view text) = 0;

    // The result window. A host without one discards the entries.
    virtual void clearResults() = 0;
    virtual void appendResult(std::string_view entry) = 0;
    // Whether `text` fits the width of the result window, measured in its
    // font; results that do not fit are continued in further entries.
    virtual bool resultFits(std::string_view /*text*/) { return true; }

    // The abort condition, polled between lines and during waits: Escape
    // held, or the mouse held on Stop (in tovk-run: Ctrl-C).
    virtual bool abortRequested() = 0;

    // The key-press record of "Tastendruck": true when a key is down or was
    // pressed since the previous test (or the start of the run); the test
    // clears the record.
    virtual bool takeKeyPress() = 0;
    virtual void discardKeyPresses() = 0;

    virtual void beep() = 0;
    // Message boxes of the run (caption "Tovik").
    virtual MessageBoxes& messageBoxes() = 0;
};

} // namespace tovk
