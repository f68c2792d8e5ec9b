#pragma once

#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/shell/io_state.h"
#include "tovk/shell/link_settings.h"
#include "tovk/shell/message_box.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tovk {

// Port codes of the link.
inline constexpr std::int16_t kPortCard = -1;        // card mode, or no port open
inline constexpr std::int16_t kPortSimulation = -10; // built-in simulation

struct LinkState {
    std::int16_t portCode = kPortCard;    // 0..3 while COM1..COM4 is open
    bool simulation = false;
    std::string currentPortName = "COM1"; // last port opened successfully
    LinkSettings settings;
};

// The device that COM1 … COM4 (number 1..4) opens: environment variable
// KUBEL_COMn, then key "COMn" of section "Schnittstellen" in the settings
// file, then the platform's default.
std::string comDevicePath(const std::filesystem::path& settingsFile, int number);

// What the link needs of the program around it.
class LinkHost {
public:
    virtual ~LinkHost() = default;
    // Whether Ctrl is held at this moment (not an earlier press).
    virtual bool isCtrlDown() = 0;
    // Drops keystrokes still waiting after a message box closed.
    virtual void discardPendingKeys() = 0;
};

// The byte protocol to the Kubel, its time-outs and the built-in simulation.
// Results follow the protocol's conventions: 0 success, 102 send time-out,
// -1 receive time-out or failed open; the reading operations turn failures
// into 0.
class DeviceLink {
public:
    DeviceLink(kubel::Clock& clock, kubel::serial::SerialPort& port, MessageBoxes& messages,
               LinkHost& host, std::filesystem::path settingsFile);

    int openDeviceLink(std::string_view portName); // "COM1" … "COM4"
    int closeDeviceLink();
    int checkDeviceLink();

    int sendDeviceByte(std::uint8_t byte);
    int receiveDeviceByte();
    void resyncDevice();

    int writeDigitalOutputs(int pattern);
    int readDigitalInputs();
    int readAnalogInput(int channel);
    int readStartButton();
    int readBatteryVoltage();
    void waitMilliseconds(std::uint16_t ms);

    // Mode switches of the settings dialog: close any open port first.
    void enterSimulation();
    void enterCardMode();

    const LinkState& state() const { return state_; }
    IoState& io() { return io_; }
    const IoState& io() const { return io_; }
    kubel::Clock& clock() { return clock_; }

private:
    void reportOpenFailure(std::string_view portName);
    std::uint32_t remainingMs(std::uint32_t start, std::uint32_t limit) const;
    void ensureProgress(std::uint32_t before);

    kubel::Clock& clock_;
    kubel::serial::SerialPort& port_;
    MessageBoxes& messages_;
    LinkHost& host_;
    std::filesystem::path settingsFile_;
    LinkState state_;
    IoState io_;
    bool sendMayHaveLeftBytes_ = false; // the last send timed out
};

} // namespace tovk
