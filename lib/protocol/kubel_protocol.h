#pragma once

#include <cmath>
#include <cstdint>

// The Kubel's side of the line as every program sees it: the line settings,
// the time a character takes on the wire, the bytes of the instrument
// protocol (tovk) and of the download (korvel), and the waves that stand in
// for the analog inputs when no Kubel is there.
namespace kubel::protocol {

// 9600 baud, 8 data bits, no parity, 2 stop bits.
inline constexpr std::int32_t kBaudRate = 9600;
inline constexpr int kDataBits = 8;
inline constexpr int kStopBits = 2;

// A character is a start bit, the data bits and the stop bits: 11 bits,
// about 1.15 ms at 9600 baud.
inline constexpr int kBitsPerCharacter = 1 + kDataBits + kStopBits;
inline constexpr double kCharacterWireMs = kBitsPerCharacter * 1000.0 / kBaudRate;
// In whole microseconds, rounded up: a simulated Kubel that waits this long
// answers no sooner than a real one could.
inline constexpr std::int64_t kCharacterWireUs = (kBitsPerCharacter * 1'000'000 + kBaudRate - 1) / kBaudRate;

// The instrument protocol: a command byte, for two commands an argument
// byte, and for the reading commands exactly one reply byte.
inline constexpr std::uint8_t kReadAnalog = 7;       // then the channel 1..4 (A..D); reply 0..255
inline constexpr std::uint8_t kSetOutputs = 11;      // then outputsByte(pattern); no reply
inline constexpr std::uint8_t kReadDigital = 12;     // reply: inputs 0..3 in bits 4..7
inline constexpr std::uint8_t kReadStartButton = 13; // reply 0: the button is pressed
inline constexpr std::uint8_t kStartButtonPressed = 0;

// Resynchronising: ten zeros, which end any command half sent.
inline constexpr std::uint8_t kResyncByte = 0;
inline constexpr int kResyncCount = 10;

// The argument of kSetOutputs: outputs 0..3 in bits 4..7, 1111 below.
constexpr std::uint8_t outputsByte(int pattern)
{
    return static_cast<std::uint8_t>((pattern & 15) * 16 + 15);
}
constexpr int outputsOfByte(std::uint8_t byte)
{
    return byte >> 4;
}

// The reply to kReadDigital carries inputs 0..3 in bits 4..7.
constexpr std::uint8_t digitalReply(int inputs)
{
    return static_cast<std::uint8_t>(((inputs & 15) << 4) | 15);
}
constexpr int digitalInputsOfReply(int reply)
{
    return (reply >> 4) & 15;
}

// The download: kOpenTransfer; then for each cell the Kubel asks with one
// byte (any value) and gets kCellFollows and the cell; after the last cell
// it asks once more and gets kEndOfImage and kCloseTransfer.
inline constexpr std::uint8_t kOpenTransfer = 0x05;
inline constexpr std::uint8_t kCellFollows = 0x01;
inline constexpr std::uint8_t kEndOfImage = 0x00;
inline constexpr std::uint8_t kCloseTransfer = 0x06;

// The simulated analog inputs at `seconds`: channels 1 and 4 follow a slow
// sine, 2 and 3 a cosine, both between 0 and 254; any other channel reads
// 128. The constant is 6.283, not 2π, so the periods are a little over 40 s
// and 38.46 s.
inline int simulatedAnalogValue(int channel, double seconds)
{
    switch (channel) {
    case 1:
    case 4: return static_cast<int>(std::trunc(127.0 * std::sin(6.283 * 0.025 * seconds) + 127.0));
    case 2:
    case 3: return static_cast<int>(std::trunc(127.0 * std::cos((0.025 + 0.001) * 6.283 * seconds) + 127.0));
    default: return 128;
    }
}

} // namespace kubel::protocol
