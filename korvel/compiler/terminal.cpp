#include "korvel/compiler/terminal.h"

#include "korvel/compiler/compiler_state.h"
#include "korvel/compiler/download.h"
#include "korvel/compiler/value_parser.h"

namespace korvel {

namespace {
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::size_t kInputLength = 255;
// Idle passes of the poll loop sleep this long, so that waiting for keys
// and bytes burns no processor.
constexpr std::uint32_t kPollSliceMs = 1;
// How long the message of a lost line stays before the terminal closes.
constexpr std::uint32_t kLinkLostMessageMs = 1000;

void showReceivedByte(KubelSerial& serial, TerminalScreen& screen)
{
    TextSink& received = screen.receiveWindow();
    const std::uint8_t byte = serial.receiveSerialByte();
    received.write(std::to_string(byte) + " ");
    screen.sendWindow();
}

// One input line; returns the key that ended it, or 0 when the port's
// device went away meanwhile.
std::uint8_t readInputLine(KubelSerial& serial, KeyInput& keys, TerminalScreen& screen, std::string& line)
{
    std::uint8_t lastKey = 0;
    while (lastKey != kEnter && lastKey != kEsc) {
        if (serial.lineBroken()) return 0;
        bool idle = true;
        if (keys.keyAvailable()) {
            idle = false;
            lastKey = keys.readKey();
            const char c = char(lastKey);
            screen.sendWindow().write(std::string_view(&c, 1));
            if (lastKey != kEsc && lastKey != kEnter && line.size() < kInputLength) line.push_back(c);
        }
        if (serial.serialByteAvailable()) {
            idle = false;
            showReceivedByte(serial, screen);
        }
        // Idle: one blocking wait on the keyboard and the port together.
        if (idle && !keys.waitForInput(serial.inputDescriptor())) serial.clock().sleepMilliseconds(kPollSliceMs);
    }
    return lastKey;
}
} // namespace

std::optional<std::uint8_t> terminalByteOf(std::string_view inputLine)
{
    const auto number = parseInteger16(inputLine);
    if (!number) return std::nullopt;
    return std::uint8_t(*number & 0xFF);
}

int runTerminal(KubelSerial& serial, KeyInput& keys, TerminalScreen& screen)
{
    // A port that takes no byte sets the time-out code; it must not outlive
    // the terminal, or the next download would take the Kubel for silent
    // before it is asked, and a compile error would be lost.
    const int errorBefore = serial.errorCode();
    serial.reopenIfGone(); // an adapter plugged in again since the last download
    screen.open();
    TextSink& send = screen.sendWindow();
    send.write("Bytes eingeben,  Esc = Ende");
    send.lineBreak();
    std::uint8_t lastKey = 0;
    bool lost = false;
    do {
        std::string line;
        lastKey = readInputLine(serial, keys, screen, line);
        lost = serial.lineBroken();
        if (lost) break;
        if (lastKey != kEsc) {
            const bool couldSend = !serial.sendTimedOut();
            if (const auto byte = terminalByteOf(line)) serial.sendSerialByte(*byte);
            // Once the port has taken nothing in time, nothing more is sent;
            // saying so once keeps the user from typing into the void.
            if (couldSend && serial.sendTimedOut()) {
                screen.sendWindow().lineBreak();
                screen.sendWindow().write(kKubelNotReady);
            }
        }
        screen.sendWindow().lineBreak();
    } while (lastKey != kEsc);
    if (lost) {
        // The input window is 28 columns wide: break the text between words.
        TextSink& window = screen.sendWindow();
        const std::size_t split = kLinkLost.rfind(' ');
        window.lineBreak();
        window.write(kLinkLost.substr(0, split));
        window.lineBreak();
        window.write(kLinkLost.substr(split + 1));
        screen.pause(kLinkLostMessageMs);
    }
    if (serial.errorCode() == error::kSerialTimeout) serial.errorCode() = errorBefore;
    screen.close();
    return lost ? error::kSerialTimeout : error::kNone;
}

} // namespace korvel
