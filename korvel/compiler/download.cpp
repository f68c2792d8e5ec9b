#include "korvel/compiler/download.h"

#include "korvel/compiler/hex_text.h"

#include <algorithm>

namespace korvel {

namespace {
constexpr std::uint8_t kOpenTransfer = 5;
constexpr std::uint8_t kCellFollows = 1;
constexpr std::uint8_t kEndOfImage = 0;
constexpr std::uint8_t kCloseTransfer = 6;

void sendCells(KubelSerial& serial, const CodeImage& image, CompilerState& state,
               WorkWindow& window, const Delay& delay, bool& answered)
{
    const int count = std::min<int>(state.addressCounter, CodeImage::kCells);
    for (int i = 0; i < count; ++i) {
        const std::string& cell = image.cells[i];
        const int value = ParseHexText(cell, state.errorCode);
        serial.ReceiveSerialByte(); // the Kubel asks for the byte
        const bool last = state.errorCode == error::kSerialTimeout;
        if (last) {
            answered = false;
            window.write(kKubelNotReady);
            delay(1000);
        }
        serial.SendSerialByte(kCellFollows);
        serial.SendSerialByte(std::uint8_t(value & 0xFF));
        if (state.errorCode == error::kNone) {
            window.write(cell);
            window.write(" ");
        }
        if (last) break;
    }
}
} // namespace

int DownloadImage(KubelSerial& serial, const CodeImage& image, CompilerState& state,
                  WorkWindow& window, std::string_view title, const Delay& userDelay)
{
    kubel::Clock& clock = serial.clock();
    const Delay delay = userDelay ? userDelay : Delay([&clock](std::uint32_t ms) { clock.sleepMilliseconds(ms); });
    window.open(title);
    window.clear();
    serial.InitSerialPort();
    serial.SyncKubel();
    bool answered = true;
    if (state.addressCounter > 2) {
        serial.SyncKubel();
        clock.sleepMilliseconds(2);
        serial.SendSerialByte(kOpenTransfer);
        clock.sleepMilliseconds(5);
        sendCells(serial, image, state, window, delay, answered);
        serial.ReceiveSerialByte(); // the answer to the last byte
        serial.SendSerialByte(kEndOfImage);
        clock.sleepMilliseconds(2);
        serial.SendSerialByte(kCloseTransfer);
    }
    delay(500);
    window.clear();
    if (state.errorCode == error::kSerialTimeout) state.errorCode = error::kNone;
    window.close();
    return answered ? 0 : error::kSerialTimeout;
}

} // namespace korvel
