#pragma once

// The context an instrument opens with in a test: a device link over the
// fake port on the manual clock, or the simulation.

#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/instruments/ui/instruments.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace tovk::testing {

// A Kubel on the fake port: analog channels and the digital inputs answer
// from scripted values, as a device would after the wire time.
struct ScriptedKubel {
    int analog[5] = {0, 0, 0, 0, 0}; // by channel 1..4
    int inputs = 0;
    int previous = -1;

    void respond(std::uint8_t byte, kubel::serial::FakeSerialPort& port)
    {
        if (previous == 7 && byte >= 1 && byte <= 4)
            port.queueReply(static_cast<std::uint8_t>(analog[byte]), 2);
        else if (byte == 12)
            port.queueReply(static_cast<std::uint8_t>(inputs << 4), 2);
        else if (byte == 13)
            port.queueReply(1, 2); // start button not pressed
        previous = (previous == 7) ? -1 : byte;
    }
};

// A device link over the fake port on the manual clock, with the program's
// records around it: the context an instrument opens with.
struct Bench {
    kubel::ManualClock clock{1000};
    kubel::serial::FakeSerialPort port{clock};
    RecordingMessages messages;
    QuietHost keys;
    QTemporaryDir folder;
    ProgramSettings settings;
    std::unique_ptr<DeviceLink> link;
    InstrumentMemory memory;
    ScriptedKubel kubel;
    std::vector<int> helpTopics;
    std::unique_ptr<InstrumentContext> ctx;

    explicit Bench(bool serial)
    {
        settings.programFolder = folder.path().toStdString();
        settings.settingsFile = settings.programFolder / "TOVKUB.INI";
        link = std::make_unique<DeviceLink>(clock, port, messages, keys, settings.settingsFile);
        if (serial) {
            port.setResponder([this](std::uint8_t b, kubel::serial::FakeSerialPort& p) { kubel.respond(b, p); });
            link->openDeviceLink("COM1");
            port.clearWritten();
        } else {
            link->enterSimulation();
        }
        ctx = std::make_unique<InstrumentContext>(InstrumentContext{
            *link, settings, clock, messages, [this](int topic) { helpTopics.push_back(topic); }, memory});
    }
};

} // namespace tovk::testing
