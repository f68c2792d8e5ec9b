// The terminal: the keys from the first part of the input (the input lines
// the user types, with any bytes), the Kubel's bytes from the rest, each
// arriving a few milliseconds after the one before. The terminal must end
// at the Esc that follows the keys, send one byte at most per Enter, and
// leave the error code as it found it.
#include "clock/clock.h"
#include "korvel/compiler/kubel_serial.h"
#include "korvel/compiler/line_sink.h"
#include "korvel/compiler/terminal.h"
#include "serial/fake_serial_port.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class Keys final : public korvel::KeyInput {
public:
    explicit Keys(std::string_view typed) : typed_(typed) {}
    bool keyAvailable() override { return true; }
    std::uint8_t readKey() override { return at_ < typed_.size() ? std::uint8_t(typed_[at_++]) : 27; }

private:
    std::string_view typed_;
    std::size_t at_ = 0;
};

class Screen final : public korvel::TerminalScreen {
public:
    void open() override {}
    void close() override {}
    korvel::TextSink& sendWindow() override { return send_; }
    korvel::TextSink& receiveWindow() override { return received_; }

private:
    korvel::LineSink send_;
    korvel::LineSink received_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = std::min<std::size_t>(data[0], bytes.size());
    const std::string_view typed = bytes.substr(0, split);
    const std::string_view replies = bytes.substr(split);

    // Each line alone: the byte it sends is its number's low byte.
    for (std::size_t start = 0; start <= typed.size();) {
        const std::size_t end = std::min(typed.find('\r', start), typed.size());
        (void)korvel::terminalByteOf(typed.substr(start, end - start));
        start = end + 1;
    }

    kubel::ManualClock clock;
    kubel::serial::FakeSerialPort port(clock);
    int errorCode = 3;
    korvel::KubelSerial serial(port, clock, errorCode);
    serial.setDevicePath("/dev/ttyFUZZ");
    if (!serial.initSerialPort()) __builtin_trap();
    std::uint32_t after = 0;
    for (char c : replies) port.queueReply(std::uint8_t(c), after += std::uint8_t(c) % 7);
    Keys keys(typed);
    Screen screen;
    if (korvel::runTerminal(serial, keys, screen) != 0) __builtin_trap();
    if (errorCode != 3) __builtin_trap();
    const std::size_t enters = std::size_t(std::count(typed.begin(), typed.end(), '\r'));
    if (port.written().size() > enters) __builtin_trap();
    return 0;
}
