/*
 * Gives tests a ready program editor whose link is in simulation, so no device is needed. The
 * constructor builds settings, link and editor in that order because each is handed to the next.
 * Tests queue scripts in `dialogs`, and the topics of help requests collect in `helpTopics`.
 */
#pragma once

#include "clock/clock.h"
#include "dialog_script.h"
#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/program/ui/program_editor.h"
#include "tovk/testing/fake_link_hosts.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tovk::testing {

// An editor over the simulation (or a fake port), inside a main window
// stand-in whose title it sets, with scripted dialogs and message boxes
// answered by `answer`.
class EditorTest : public ::testing::Test {
protected:
    EditorTest()
    {
        settings = makeProgramSettings((folder.path() + "/tovk").toStdString());
        // Captures `this`, so a test can change `answer` at any time and the next box gets the new
        // value.
        messages.setAnswerer([this](const QtMessageBoxes::Shown&) { return answer; });
        link = std::make_unique<DeviceLink>(clock, port, messages, host, settings.settingsFile);
        link->enterSimulation();
        editor = std::make_unique<ProgramEditor>(
            EditorContext{*link, settings, messages, nullptr, [this](int topic) { helpTopics.push_back(topic); }},
            &mainWindow);
        editor->setDialogRunner(dialogs.runner());
    }
    // Members die in reverse order, so `dialogs` and `helpTopics` would go before the editor whose
    // callbacks refer to them. The reset ends the editor first.
    ~EditorTest() override { editor.reset(); }

    std::vector<std::string> lines() const { return editor->program().lines(); }

    QTemporaryDir folder;
    kubel::ManualClock clock;
    kubel::serial::FakeSerialPort port{clock};
    QtMessageBoxes messages;
    MessageAnswer answer = MessageAnswer::Ok;
    QuietHost host;
    ProgramSettings settings;
    std::unique_ptr<DeviceLink> link;
    QWidget mainWindow;
    std::unique_ptr<ProgramEditor> editor;
    ScriptedRunner dialogs;
    std::vector<int> helpTopics;
};

} // namespace tovk::testing
