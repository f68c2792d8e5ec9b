#pragma once

#include "korvel/compiler/kubel_serial.h"
#include "korvel/compiler/text_sink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Keys as the terminal reads them: character codes without translation of
// extended keys.
class KeyInput {
public:
    virtual ~KeyInput() = default;
    virtual bool keyAvailable() = 0;
    virtual std::uint8_t readKey() = 0;
    // Blocks until a key may be there or `descriptor` (-1: none) has
    // input; false when it cannot block (the caller sleeps a slice).
    virtual bool waitForInput(int descriptor)
    {
        (void)descriptor;
        return false;
    }
};

// The terminal's two windows: " Senden " (input) and " Empfangen ".
class TerminalScreen {
public:
    virtual ~TerminalScreen() = default;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual TextSink& sendWindow() = 0;    // selects the input window
    virtual TextSink& receiveWindow() = 0; // selects the window of received bytes
    // A pause the user watches a message in, with the screen up to date.
    virtual void pause([[maybe_unused]] std::uint32_t ms) {}
};

// The byte an input line sends: its number's low byte, or nothing when the
// line is no number ("65" and "$41" send 65, "-1" sends 255, "A" nothing).
std::optional<std::uint8_t> terminalByteOf(std::string_view inputLine);

// Lets the user send bytes typed as numbers and shows every byte that
// arrives, until Esc. The port is used as the last initialisation left it.
// After a byte the port did not take in time, nothing more is sent ("Kubel
// ist nicht bereit." once). When the port's device goes away the terminal
// ends at once with "Verbindung zum Kubel unterbrochen." and returns 99;
// otherwise 0. The error code is left as it was either way.
int runTerminal(KubelSerial& serial, KeyInput& keys, TerminalScreen& screen);

} // namespace korvel
