#pragma once

#include "clock/clock.h"
#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/scratch_files.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace tovk::testing {

// Program settings in a folder of their own, a link over a fake port that
// the manual clock drives, and message boxes answered with OK.
struct Shell {
    explicit Shell(const std::string& iniText = "")
    {
        settings = makeProgramSettings((folder.path() + "/tovk").toStdString());
        if (!iniText.empty()) writeFile(settings.settingsFile, iniText);
        messages.setAnswerer([](const QtMessageBoxes::Shown&) { return MessageAnswer::Ok; });
        link = std::make_unique<DeviceLink>(clock, port, messages, host, settings.settingsFile);
    }

    QTemporaryDir folder;
    kubel::ManualClock clock;
    kubel::serial::FakeSerialPort port{clock};
    QtMessageBoxes messages;
    QuietHost host;
    ProgramSettings settings;
    std::unique_ptr<DeviceLink> link;
};

} // namespace tovk::testing
