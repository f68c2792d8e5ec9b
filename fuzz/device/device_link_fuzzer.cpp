// The device link against a Kubel whose answers the input scripts: each
// answer comes after a delay of its own, or never, but always in the order
// of the commands, as a device on a serial line answers. Whatever the
// delays, a reading gives its own command's value or fails; it never
// gives another command's. Time is the manual clock's, so the run is exact.
//
// Input: a byte per step. Its low three bits choose the step (0..3 read
// A..D, 4 the digital inputs, 5 the start button, 6 write the outputs, 7
// let the next byte × 10 ms pass); each answer the Kubel owes takes the
// next byte as its fate: below 200 a delay in ms, 200..239 a long delay
// ((b - 199) × 37 ms), 240 and above no answer at all.

#include "clock/clock.h"
#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>

namespace {

class NoMessages final : public tovk::MessageBoxes {
public:
    tovk::MessageAnswer show(std::string_view, std::string_view, tovk::MessageIcon, tovk::MessageButtons) override
    {
        return tovk::MessageAnswer::Ok;
    }
};

class NoKeys final : public tovk::LinkHost {
public:
    bool isCtrlDown() override { return false; }
    void discardPendingKeys() override {}
};

class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    // The next byte; 2 (a prompt answer) once the input is used up.
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 2; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A..D answer 101..104, the digital inputs 0101 and the start button
// "pressed", so that every value shows which command it answers.
class ScriptedKubel {
public:
    ScriptedKubel(kubel::ManualClock& clock, Script& script) : clock_(clock), script_(script) {}

    void take(std::uint8_t byte, kubel::serial::FakeSerialPort& port)
    {
        if (awaitingChannel_) {
            awaitingChannel_ = false;
            if (byte >= 1 && byte <= 4) answer(static_cast<std::uint8_t>(100 + byte), port);
        } else if (awaitingPattern_) {
            awaitingPattern_ = false;
        } else if (byte == 7) {
            awaitingChannel_ = true;
        } else if (byte == 11) {
            awaitingPattern_ = true;
        } else if (byte == 12) {
            answer(0x5F, port);
        } else if (byte == 13) {
            answer(0, port);
        }
    }

private:
    void answer(std::uint8_t value, kubel::serial::FakeSerialPort& port)
    {
        const std::uint8_t fate = script_.next();
        if (fate >= 240) return;
        const std::uint32_t delay = fate < 200 ? fate : (fate - 199u) * 37u;
        // In the order of the commands: never before the answer queued last.
        const std::uint32_t now = clock_.milliseconds();
        const std::uint32_t arrives = std::max(now + delay, lastArrival_);
        lastArrival_ = arrives;
        port.queueReply(value, arrives - now);
    }

    kubel::ManualClock& clock_;
    Script& script_;
    bool awaitingChannel_ = false;
    bool awaitingPattern_ = false;
    std::uint32_t lastArrival_ = 0;
};

void expect(bool holds)
{
    if (!holds) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kubel::ManualClock clock(1000);
    kubel::serial::FakeSerialPort port(clock);
    NoMessages messages;
    NoKeys keys;
    tovk::DeviceLink link(clock, port, messages, keys, "/nonexistent/TOVKUB.INI");
    link.setPortLister([] { return std::vector<kubel::serial::PortInfo>{}; });
    Script script(data, size);
    ScriptedKubel kubel(clock, script);
    port.setResponder([&kubel](std::uint8_t byte, kubel::serial::FakeSerialPort& p) { kubel.take(byte, p); });
    if (link.openDeviceLink("COM1") < 0) return 0;

    for (int steps = 0; !script.done() && steps < 4096; ++steps) {
        const std::uint8_t step = script.next();
        switch (step & 7) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const int channel = (step & 7) + 1;
            const int value = link.readAnalogInput(channel);
            expect(value == 100 + channel || value == 0);
            break;
        }
        case 4: {
            const int value = link.readDigitalInputs();
            expect(value == 5 || value == 0);
            break;
        }
        case 5: link.readStartButton(); break; // "pressed" and a failure cannot be told from an analog answer
        case 6: link.writeDigitalOutputs(step >> 4); break;
        case 7: clock.advance(script.next() * 10u); break;
        }
    }
    return 0;
}
