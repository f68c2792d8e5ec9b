#include "korvel/compiler/download.h"

#include "korvel/compiler/hex_text.h"
#include "protocol/kubel_protocol.h"

#include <algorithm>

namespace korvel {

namespace {
namespace protocol = kubel::protocol;

// A port that took no byte, or whose device is gone: every further byte
// would wait its time-out for nothing, so the download ends here.
bool lineLost(KubelSerial& serial, WorkWindow& window, const Delay& delay, bool& answered)
{
    // Both conditions end the download; a broken line is asked for first when choosing the text,
    // so it is reported as such even if a send also timed out.
    if (!serial.lineBroken() && !serial.sendTimedOut()) return false;
    answered = false;
    window.write(serial.lineBroken() ? kLinkLost : kKubelNotReady);
    delay(1000);
    return true;
}

// False when the line was lost on the way.
bool sendCells(KubelSerial& serial, const CodeImage& image, CompilerState& state, WorkWindow& window,
               const Delay& delay, bool& answered)
{
    const int count = std::min<int>(state.addressCounter, CodeImage::kCells);
    for (int i = 0; i < count; ++i) {
        const std::string& cell = image.cells[i];
        const int value = parseHexText(cell, state.errorCode);
        serial.receiveSerialByte(); // the Kubel asks for the byte
        if (lineLost(serial, window, delay, answered)) return false;
        const bool last = state.errorCode == error::kSerialTimeout;
        if (last) {
            answered = false;
            window.write(kKubelNotReady);
            delay(1000);
        }
        serial.sendSerialByte(protocol::kCellFollows);
        serial.sendSerialByte(std::uint8_t(value & 0xFF));
        if (!last && lineLost(serial, window, delay, answered)) return false;
        if (state.errorCode == error::kNone) {
            window.write(cell);
            window.write(" ");
        }
        if (last) break;
    }
    return true;
}
} // namespace

int downloadImage(KubelSerial& serial, const CodeImage& image, CompilerState& state, WorkWindow& window,
                  std::string_view title, const Delay& userDelay)
{
    kubel::Clock& clock = serial.clock();
    const Delay delay = userDelay ? userDelay : Delay([&clock](std::uint32_t ms) { clock.sleepMilliseconds(ms); });
    // A silent Kubel overwrites the error code with 99; the compile error it
    // replaced must come back, or the failed run's image would pass for a
    // good one (Compiler/Speichern, the next download).
    const int compileError = state.errorCode >= 1 && state.errorCode <= error::kLastCompileError ? state.errorCode : 0;
    window.open(title);
    window.clear();
    serial.initSerialPort();
    serial.syncKubel();
    bool answered = true;
    const bool lost = lineLost(serial, window, delay, answered);
    if (!lost && state.addressCounter > 2) {
        serial.syncKubel();
        clock.sleepMilliseconds(2);
        serial.sendSerialByte(protocol::kOpenTransfer);
        clock.sleepMilliseconds(5);
        if (!lineLost(serial, window, delay, answered) && sendCells(serial, image, state, window, delay, answered)) {
            serial.receiveSerialByte(); // the answer to the last byte
            serial.sendSerialByte(protocol::kEndOfImage);
            clock.sleepMilliseconds(2);
            serial.sendSerialByte(protocol::kCloseTransfer);
        }
    }
    delay(500);
    window.clear();
    if (state.errorCode == error::kSerialTimeout) state.errorCode = compileError;
    window.close();
    return answered ? 0 : error::kSerialTimeout;
}

} // namespace korvel
