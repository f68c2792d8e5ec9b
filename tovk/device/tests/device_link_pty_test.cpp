// The device link with the real port layer over a pseudo-terminal, against
// the built kubel-sim. Real time passes here, so these stay few and short.

#include "kubel_sim_client.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/testing/com_environment.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"
#include "tovk/testing/scratch_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tovk {
namespace {

using kubel::sim::SimProcess;
using tovk::testing::RecordingMessages;
using tovk::testing::ScriptedHost;
using tovk::testing::TempFolder;

class PtyLinkTest : public ::testing::Test {
protected:
    PtyLinkTest() { tovk::testing::clearComEnvironment(); }

    // Starts kubel-sim and maps COM1 to its terminal through the settings file.
    void startSimulator(std::vector<std::string> arguments, const std::string& tovikLines = "")
    {
        ASSERT_TRUE(sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", arguments));
        tovk::testing::writeFile(settingsFile,
                                 "[Tovik]\n" + tovikLines + "[Schnittstellen]\nCOM1=" + sim.devicePath() + "\n");
        ASSERT_EQ(link.openDeviceLink("COM1"), 0) << port->errorText();
    }

    // The next line of the simulator's output that starts with `prefix`.
    std::string nextLineStartingWith(const std::string& prefix)
    {
        for (std::string line = sim.readLine(2000); !line.empty(); line = sim.readLine(2000)) {
            if (line.rfind(prefix, 0) == 0) {
                return line;
            }
        }
        return {};
    }

    TempFolder folder;
    std::filesystem::path settingsFile = folder.path() / "TOVKUB.INI";
    SimProcess sim;
    kubel::SteadyClock clock;
    std::unique_ptr<kubel::serial::SerialPort> port = kubel::serial::makeSystemSerialPort();
    RecordingMessages messages;
    ScriptedHost host;
    DeviceLink link{clock, *port, messages, host, settingsFile};
};

// The simulator's trace shows the exact bytes: 11, then 95 (pattern 5 in the
// high half, 1111 in the low half), after the ten resync zeros of the open;
// then 7 and the channel, 12 and 13, each command whole and in its order,
// although a command and its argument now leave in one write.
TEST_F(PtyLinkTest, OutputsReachTheDevice)
{
    const std::filesystem::path trace = folder.path() / "trace.txt";
    startSimulator({"--trace", trace.string(), "--c", "173"}, "tempfangen=2000\n");
    EXPECT_EQ(link.writeDigitalOutputs(0x25), 0);
    EXPECT_EQ(nextLineStartingWith("Ausgänge"), "Ausgänge 0101 5");
    EXPECT_EQ(link.io().outputPattern, 5);
    EXPECT_EQ(link.readAnalogInput(3), 173);
    link.readDigitalInputs();
    link.readStartButton();

    std::vector<std::string> received;
    std::istringstream lines(tovk::testing::readFile(trace));
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find(" <- "); at != std::string::npos) {
            received.push_back(line.substr(at + 4));
        }
    }
    std::vector<std::string> expected(10, "00 0");
    expected.insert(expected.end(), {"0B 11", "5F 95", "07 7", "03 3", "0C 12", "0D 13"});
    EXPECT_EQ(received, expected);
}

// A second link on the same device is refused as busy, also when it names
// the device by another path; the first goes on undisturbed.
TEST_F(PtyLinkTest, TheSameDeviceUnderAnotherNameIsBusy)
{
    const std::string alias = (folder.path() / "kubel").string();
    ASSERT_TRUE(sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {"--a", "42", "--link", alias}));
    tovk::testing::writeFile(settingsFile, "[Tovik]\ntempfangen=2000\n[Schnittstellen]\nCOM1=" + sim.devicePath() +
                                               "\nCOM2=" + alias + "\n");
    ASSERT_EQ(link.openDeviceLink("COM1"), 0) << port->errorText();

    auto secondPort = kubel::serial::makeSystemSerialPort();
    DeviceLink second{clock, *secondPort, messages, host, settingsFile};
    second.setPortLister([] { return std::vector<kubel::serial::PortInfo>{}; });
    EXPECT_EQ(second.openDeviceLink("COM2"), -1);
    EXPECT_EQ(second.openFailureReason(),
              alias + " ist belegt: ein anderes Programm benutzt die Schnittstelle gerade.");
    EXPECT_EQ(link.readAnalogInput(1), 42);
}

TEST_F(PtyLinkTest, ReadingsReturnWhatTheDeviceMeasures)
{
    // A generous time-out: a busy test machine may hold the simulator back.
    startSimulator({"--analog", "A=17,B=99,C=173,D=255", "--inputs", "10", "--start", "pressed"}, "tempfangen=2000\n");

    EXPECT_EQ(link.readAnalogInput(1), 17);
    EXPECT_EQ(link.readAnalogInput(2), 99);
    EXPECT_EQ(link.readAnalogInput(3), 173);
    EXPECT_EQ(link.readAnalogInput(4), 255);
    EXPECT_EQ(link.readDigitalInputs(), 10);
    EXPECT_EQ(link.checkDeviceLink(), 10);
    EXPECT_EQ(link.readStartButton(), 1);
    EXPECT_EQ(link.readBatteryVoltage(), 6800);
    EXPECT_EQ(link.state().portCode, 0);
}

TEST_F(PtyLinkTest, ASilentDeviceReadsAsZeroAfterTheTimeOut)
{
    startSimulator({"--silent"}, "tempfangen=60\n");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.readAnalogInput(1), 0);
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_GE(waited, std::chrono::milliseconds(60));
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_EQ(link.state().portCode, 0);
}

// Pulled out and plugged in again behind the same path: broken at the next
// reading, working again after reconnect().
TEST_F(PtyLinkTest, AnUnpluggedDeviceBreaksTheLinkAndComesBackBehindItsPath)
{
    const std::string linkPath = (folder.path() / "kubel").string();
    ASSERT_TRUE(sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {"--a", "42", "--link", linkPath}));
    tovk::testing::writeFile(settingsFile, "[Tovik]\ntempfangen=2000\n[Schnittstellen]\nCOM1=" + linkPath + "\n");
    ASSERT_EQ(link.openDeviceLink("COM1"), 0) << port->errorText();
    EXPECT_EQ(link.readAnalogInput(1), 42);

    sim.send("unplug");
    EXPECT_EQ(nextLineStartingWith("abgezogen"), "abgezogen");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.readAnalogInput(1), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500)); // not the time-out
    EXPECT_EQ(link.condition(), LinkCondition::Broken);
    EXPECT_FALSE(link.reconnect());

    sim.send("plug");
    EXPECT_EQ(nextLineStartingWith("eingesteckt").rfind("eingesteckt /dev/", 0), 0u);
    EXPECT_TRUE(link.reconnect());
    EXPECT_EQ(link.readAnalogInput(1), 42);
    EXPECT_EQ(link.condition(), LinkCondition::Connected);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PtyLinkTest, AMissingPortEndsInSimulation)
{
    const std::string missing = (folder.path() / "no-such-tty").string();
    tovk::testing::writeFile(settingsFile, "[Schnittstellen]\nCOM2=" + missing + "\n");
    link.setPortLister([] { return std::vector<kubel::serial::PortInfo>{}; });

    EXPECT_EQ(link.openDeviceLink("COM2"), -1);

    EXPECT_EQ(link.state().portCode, kPortSimulation);
    EXPECT_TRUE(link.state().simulation);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "RS232-Fehler an COM2.\n\nDas Gerät " + missing + " gibt es nicht.\n\nSimulation aktiviert.");
    EXPECT_EQ(link.readAnalogInput(0), 128);
}

} // namespace
} // namespace tovk
