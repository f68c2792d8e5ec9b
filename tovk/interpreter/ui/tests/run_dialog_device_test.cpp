// Stop in the run dialog against kubel-sim over a pseudo-terminal and the
// real port layer: the outputs the simulated Kubel reports tell whether the
// run switched them off. Real time passes here, so this stays one short run.

#include "kubel_sim_client.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/interpreter/interpreter.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/testing/com_environment.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"
#include "tovk/testing/scratch_files.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace tovk {
namespace {

// The patterns kubel-sim reports ("Ausgänge 1101 13") until `last` arrives.
std::vector<int> reportedOutputs(kubel::sim::SimProcess& sim, int last)
{
    std::vector<int> patterns;
    for (std::string line = sim.readLine(3000); !line.empty(); line = sim.readLine(3000)) {
        if (line.rfind("Ausgänge ", 0) != 0) continue;
        patterns.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
        if (patterns.back() == last) break;
    }
    return patterns;
}

TEST(RunDialogOnKubelSim, StopSendsAllOutputsOffOnlyWithTheSetting)
{
    for (const bool outputsOff : {true, false}) {
        SCOPED_TRACE(outputsOff ? "setting on" : "setting off");
        testing::clearComEnvironment();
        testing::TempFolder folder;
        kubel::sim::SimProcess sim;
        ASSERT_TRUE(sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {}));
        const auto settingsFile = folder.path() / "TOVKUB.INI";
        testing::writeFile(settingsFile, "[Schnittstellen]\nCOM1=" + sim.devicePath() + "\n");
        ProgramSettings settings;
        settings.settingsFile = settingsFile;
        settings.outputsOffOnStop = outputsOff;

        kubel::SteadyClock clock;
        const auto port = kubel::serial::makeSystemSerialPort();
        testing::RecordingMessages messages;
        testing::ScriptedHost host;
        DeviceLink link(clock, *port, messages, host, settingsFile);
        ASSERT_EQ(link.openDeviceLink("COM1"), 0) << port->errorText();
        Interpreter interpreter(link, settings);
        RunDialogHooks hooks;
        hooks.beep = [] {};
        RunDialog dialog(interpreter, {"PROGRAMM", " Ausgang 1 = O", " Signalton", "ENDE."}, 500, false, messages,
                         hooks);
        dialog.begin();
        dialog.tick();
        dialog.tick(); // "Ausgang 1 = O" has been sent
        dialog.findChild<QPushButton*>(QStringLiteral("2"))->click();
        link.writeDigitalOutputs(5); // a mark: everything before it has arrived

        const std::vector<int> expected = outputsOff ? std::vector<int>{13, 0, 5} : std::vector<int>{13, 5};
        EXPECT_EQ(reportedOutputs(sim, 5), expected);
        link.closeDeviceLink();
    }
}

} // namespace
} // namespace tovk
