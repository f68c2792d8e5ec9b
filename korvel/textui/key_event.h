#pragma once

#include <cstdint>
#include <optional>

namespace korvel {

// One key as the PC BIOS delivers it: the character code, and the scan code
// that tells the key. Extended keys (arrows, Home, function keys ...) have
// character code 0; their meaning is in the scan code.
struct KeyEvent {
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;
    // Not 0 for a key that came in a bracketed paste: the number of that
    // paste (counting on, 1 to 255), so that the rest of one paste can be
    // told apart.
    std::uint8_t paste = 0;
    bool extended() const { return ch == 0; }
    bool operator==(const KeyEvent&) const = default;
};

// Scan codes of the keys the program knows.
namespace scan {
inline constexpr std::uint8_t kEsc = 0x01;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kF1 = 0x3B; // F1..F10 are 0x3B..0x44
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPageUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPageDown = 0x51;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kCtrlEnd = 0x75;
inline constexpr std::uint8_t kCtrlPageDown = 0x76;
inline constexpr std::uint8_t kCtrlHome = 0x77;
inline constexpr std::uint8_t kCtrlPageUp = 0x84;
inline constexpr std::uint8_t kF11 = 0x85;
inline constexpr std::uint8_t kF12 = 0x86;
inline constexpr std::uint8_t kCtrlUp = 0x8D;
inline constexpr std::uint8_t kCtrlDown = 0x91;
inline constexpr std::uint8_t kCtrlInsert = 0x92;
inline constexpr std::uint8_t kCtrlDelete = 0x93;
} // namespace scan

inline constexpr KeyEvent extendedKey(std::uint8_t scanCode)
{
    return {0, scanCode};
}
inline constexpr KeyEvent enterKey()
{
    return {13, scan::kEnter};
}
inline constexpr KeyEvent escKey()
{
    return {27, scan::kEsc};
}
inline constexpr KeyEvent backspaceKey()
{
    return {8, scan::kBackspace};
}
inline constexpr KeyEvent charKey(std::uint8_t ch)
{
    return {ch, 0};
}

// Where keys come from: the terminal, or a script in tests.
class KeySource {
public:
    virtual ~KeySource() = default;
    // The next key if one has arrived; never waits.
    virtual std::optional<KeyEvent> poll() = 0;
    // True when no key can ever come again (a script at its end, a closed
    // terminal); waits for a key then end with Esc instead of hanging.
    virtual bool exhausted() const { return false; }

    // Waits until input may have arrived here or at `otherDescriptor` (a
    // file descriptor, -1 for none), at most `timeoutMs` milliseconds (-1
    // for no limit); a signal ends the wait too. False when this source
    // cannot wait: the caller then sleeps a slice on its clock.
    virtual bool waitForInput(int timeoutMs, int otherDescriptor)
    {
        (void)timeoutMs;
        (void)otherDescriptor;
        return false;
    }

    // Not 0 once the program has to end at once: the number of the signal
    // that asked for it, or kEndByUser.
    virtual int endRequest() const { return 0; }
    static constexpr int kEndByUser = -1;
};

} // namespace korvel
