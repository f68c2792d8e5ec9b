#pragma once

#include "korvel/compiler/compile_source.h"
#include "korvel/compiler/download.h"
#include "korvel/compiler/terminal.h"
#include "korvel/textui/console.h"

namespace korvel {

// The compile and download window on the workbench's screen: a framed
// window from column 1, row 4 to column 80, row 24.
class ConsoleWorkWindow final : public WorkWindow {
public:
    // Live: the display follows every write. The download needs it, as it
    // polls no keys (which is what shows the compile listing as it runs);
    // otherwise its window and echo would appear only in the closing pause.
    enum class Showing { WhenPolled, Live };
    explicit ConsoleWorkWindow(Console& console, Showing showing = Showing::WhenPolled)
        : console_(console), live_(showing == Showing::Live)
    {}
    void open(std::string_view title) override;
    void clear() override;
    void close() override;
    void write(std::string_view text) override;
    void lineBreak() override;
    void moveToColumn(int column) override;

private:
    void follow();

    Console& console_;
    bool live_;
};

// The terminal's windows " Senden " (1,4)-(30,24) and " Empfangen "
// (35,4)-(80,24); they do not overlap, so switching between them only
// selects the window for output.
class ConsoleTerminalScreen final : public TerminalScreen {
public:
    explicit ConsoleTerminalScreen(Console& console) : console_(console), send_(console), received_(console) {}
    void open() override;
    void close() override;
    TextSink& sendWindow() override;
    TextSink& receiveWindow() override;
    void pause(std::uint32_t ms) override;

private:
    // Output into whichever window is selected.
    class Output final : public TextSink {
    public:
        explicit Output(Console& console) : console_(console) {}
        void write(std::string_view text) override { console_.screen().write(text); }
        void lineBreak() override { console_.screen().lineBreak(); }
        void moveToColumn(int column) override;

    private:
        Console& console_;
    };

    Console& console_;
    Output send_;
    Output received_;
    int sendNumber_ = 0;
    int receiveNumber_ = 0;
};

// Keys as the terminal reads them: the keyboard's character codes.
class ConsoleKeyInput final : public KeyInput {
public:
    explicit ConsoleKeyInput(Console& console) : console_(console) {}
    bool keyAvailable() override { return console_.keyboard().keyPressed(); }
    std::uint8_t readKey() override { return console_.keyboard().readKey(); }
    bool waitForInput(int descriptor) override
    {
        console_.refresh();
        return console_.keyboard().waitForInput(-1, descriptor);
    }

private:
    Console& console_;
};

// When a key has been pressed, takes it and waits for another: the user
// holds the listing with one key and lets it go on with the next.
void pauseOnKeyPress(Console& console);

// The workbench's forms of the compile run, the download and the terminal.
int compileSource(Console& console, InstructionTable& table, CompilerState& state, CodeImage& image,
                  const std::string& title, std::string_view source);
int downloadImage(Console& console, KubelSerial& serial, const CodeImage& image, CompilerState& state,
                  const std::string& title);
int runTerminal(Console& console, KubelSerial& serial);

} // namespace korvel
