// A download against a Kubel whose replies come from the input: the image
// (its size and cells, malformed ones among them) from the first bytes, then
// for every byte the PC sends whether the Kubel answers, with what and how
// late (answers later than the receive time-out arrive while the next byte
// is waited for). The download must end, say 0 or 99, leave no 99 behind
// and send no more than the protocol's bytes.
#include "clock/clock.h"
#include "korvel/compiler/compiler_state.h"
#include "korvel/compiler/download.h"
#include "korvel/compiler/hex_text.h"
#include "korvel/compiler/kubel_serial.h"
#include "korvel/compiler/line_sink.h"
#include "serial/fake_serial_port.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    std::size_t at = 0;
    korvel::CodeImage image{};
    korvel::CompilerState state;
    state.addressCounter = data[at++] % 80; // 0 to 2: nothing is sent
    for (int i = 0; i < state.addressCounter; ++i) {
        const std::uint8_t b = at < size ? data[at++] : 0;
        int unused = 0;
        // 0xEE stands for a cell that is no hexadecimal byte.
        image.cells[i] = b == 0xEE ? std::string("G?") : korvel::hexText(b, unused);
    }
    state.errorCode = at < size && data[at] < 16 ? data[at] % 11 : 0; // a compile error may be left

    kubel::ManualClock clock;
    kubel::serial::FakeSerialPort port(clock);
    port.setResponder([&](std::uint8_t, kubel::serial::FakeSerialPort& p) {
        if (at >= size) return;
        const std::uint8_t r = data[at++];
        if (r >= 0xC0) return; // no answer to this byte
        p.queueReply(r, r % 97);
    });
    korvel::KubelSerial serial(port, clock, state.errorCode);
    serial.setDevicePath("/dev/ttyFUZZ");
    korvel::LineSink window;
    const int before = state.errorCode;
    const int result = korvel::downloadImage(serial, image, state, window, "FUZZ.KOR");
    if (result != 0 && result != korvel::error::kSerialTimeout) __builtin_trap();
    if (state.errorCode == korvel::error::kSerialTimeout) __builtin_trap();
    if (state.errorCode != before && state.errorCode != korvel::error::kBadValue) __builtin_trap();
    // Two synchronisations, 05, 01 and the byte per cell, 00 and 06.
    const std::size_t cells = state.addressCounter > 2 ? std::size_t(state.addressCounter) : 0;
    if (port.written().size() > 20 + 1 + 2 * cells + 2) __builtin_trap();
    return 0;
}
