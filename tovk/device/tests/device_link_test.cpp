#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/tests/own_value_rounds.h"
#include "tovk/testing/com_environment.h"
#include "tovk/testing/fake_link_hosts.h"
#include "tovk/testing/recording_messages.h"
#include "tovk/testing/scratch_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tovk {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Bytes = std::vector<std::uint8_t>;
using tovk::testing::RecordingMessages;
using tovk::testing::ScriptedHost;
using tovk::testing::TempFolder;

constexpr std::uint32_t kStart = 5000;
// Every test maps all four ports to invented paths, so the path the fake was opened with shows
// which COM number was looked up.
constexpr const char* kPorts =
    "[Schnittstellen]\r\nCOM1=/dev/fake1\r\nCOM2=/dev/fake2\r\nCOM3=/dev/fake3\r\nCOM4=/dev/fake4\r\n";

Bytes zeros(int n)
{
    // The round brackets matter: braces would ask for a list of the two values n and 0 instead of
    // n zeros.
    return Bytes(n, 0);
}

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class DeviceLinkTest : public ::testing::Test {
protected:
    // The environment is cleared because a KUBEL_COMn variable on the test machine would win over
    // the mapping in the file. The empty port list keeps the adapters really plugged in there out
    // of the messages. The host gets the message recorder so that it can note how many boxes had
    // been shown when keys were discarded.
    DeviceLinkTest()
    {
        tovk::testing::clearComEnvironment();
        writeSettings("");
        host.messages = &messages;
        link.setPortLister([] { return std::vector<kubel::serial::PortInfo>{}; });
    }

    // [Tovik] lines, then the port mapping.
    void writeSettings(const std::string& tovikLines)
    {
        // Each line passed in must bring its own line break, since the header of the port section
        // follows directly. The file is replaced as a whole, so settings from an earlier call do
        // not survive.
        tovk::testing::writeFile(settingsFile, "[Tovik]\r\n" + tovikLines + kPorts);
    }

    // Opens COM1 and forgets the bytes and time of the open.
    void openSerial(std::string_view name = "COM1")
    {
        // The result is the port code, 0 for COM1 up to 3 for COM4, so anything negative is a
        // failed open.
        ASSERT_GE(link.openDeviceLink(name), 0);
        port.clearWritten();
    }

    // The Kubel answers each reading command a millisecond after its last
    // byte, as a real one answers after the wire time.
    void answerReadings(std::uint8_t reply)
    {
        // `pending` remembers between calls that a 7 has been sent. For 7, 3 the first byte only
        // sets it and the second queues the reply. The pending test comes first so that a channel
        // byte is never taken for a command. Bytes such as the zeros of a resync get no reply.
        port.setResponder([reply, pending = 0](std::uint8_t byte, kubel::serial::FakeSerialPort& p) mutable {
            if (pending == 7) { // the channel byte after 7
                pending = 0;
                p.queueReply(reply, 1);
            } else if (byte == 7) {
                pending = 7;
            } else if (byte == 12 || byte == 13) {
                p.queueReply(reply, 1);
            }
        });
    }

    // The order of these members counts: they are built from top to bottom, the settings path
    // needs the folder, the port needs the clock, and the link needs all of them. It is therefore
    // last, and is destroyed first.
    TempFolder folder;
    std::filesystem::path settingsFile = folder.path() / "TOVKUB.INI";
    kubel::ManualClock clock{kStart};
    kubel::serial::FakeSerialPort port{clock};
    RecordingMessages messages;
    ScriptedHost host;
    DeviceLink link{clock, port, messages, host, settingsFile};
};

TEST_F(DeviceLinkTest, OpenSetsTheLineUpAndResynchronises)
{
    writeSettings("empfangspuffer=64\r\nsendepuffer=32\r\n");

    // COM3 gives 2, because the port code is the COM number less one.
    EXPECT_EQ(link.openDeviceLink("COM3"), 2);

    EXPECT_EQ(port.openedPath(), "/dev/fake3");
    const auto& line = port.openedSettings();
    EXPECT_EQ(line.baudRate, 9600);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.stopBits, 2);
    EXPECT_FALSE(line.dtr);
    EXPECT_FALSE(line.rts);
    EXPECT_EQ(line.receiveQueueBytes, 64u);
    EXPECT_EQ(line.sendQueueBytes, 32u);
    EXPECT_THAT(port.written(), ElementsAreArray(zeros(10)));
    // The whole 30 ms come from the resync that ends the open; the fake clock moves only when
    // something waits on it.
    EXPECT_EQ(clock.milliseconds(), kStart + 30);
    EXPECT_EQ(link.state().portCode, 2);
    EXPECT_FALSE(link.state().simulation);
    EXPECT_EQ(link.state().currentPortName, "COM3");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(host.discards, 0);
}

TEST_F(DeviceLinkTest, TheEnvironmentNamesTheDeviceBeforeTheSettingsFile)
{
    ::setenv("KUBEL_COM2", "/dev/from-environment", 1);
    // The variable is removed again before the remaining checks, so that it cannot leak into other
    // tests. An EXPECT is used here because a failed ASSERT would leave the test before the
    // removal.
    EXPECT_EQ(link.openDeviceLink("COM2"), 1);
    ::unsetenv("KUBEL_COM2");
    EXPECT_EQ(port.openedPath(), "/dev/from-environment");
    EXPECT_EQ(comDevicePath(settingsFile, 2), "/dev/fake2");
    // With no settings file at all, the lookup falls back to the platform's own default path for
    // COM2.
    EXPECT_EQ(comDevicePath(folder.path() / "none.ini", 2), kubel::serial::platformDefaultComPath(2));
}

TEST_F(DeviceLinkTest, CtrlHeldShowsTheSettingsInTheirOrderBeforeOpening)
{
    writeSettings("empfangspuffer=4\r\nsendepuffer=5\r\ntsenden=30\r\ntempfangen=40\r\nPufferleeren=7\r\n");
    host.ctrlDown = true;
    // Starts at -1 so that a box that was never shown cannot pass for one shown before the first
    // open, which records 0.
    int opensWhileShown = -1;
    messages.onShow = [&] { opensWhileShown = port.openCount(); };

    EXPECT_EQ(link.openDeviceLink("COM1"), 0);

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Tovik");
    EXPECT_EQ(messages.shown[0].text,
              "Empfangspuffer=4\nSendepuffer=5\nTimeOut Senden=30\nTimeOut Empfang=40\nLeeren=7");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(opensWhileShown, 0);
}

TEST_F(DeviceLinkTest, FailedOpenEndsInSimulationAndNamesThePort)
{
    port.setOpenable(false);

    EXPECT_EQ(link.openDeviceLink("COM2"), -1);

    EXPECT_EQ(link.state().portCode, kPortSimulation);
    EXPECT_TRUE(link.state().simulation);
    EXPECT_EQ(link.state().currentPortName, "COM1"); // only a successful open changes it
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Tovik");
    EXPECT_EQ(messages.shown[0].text,
              "RS232-Fehler an COM2.\n\nDas Gerät /dev/fake2 gibt es nicht.\n\nSimulation aktiviert.");
    EXPECT_EQ(link.openFailureReason(), "Das Gerät /dev/fake2 gibt es nicht.");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Stop);
    EXPECT_EQ(host.discards, 1);
    EXPECT_EQ(host.messagesAtDiscard, 1); // keys are dropped after the box closed
    EXPECT_TRUE(port.written().empty());
}

TEST_F(DeviceLinkTest, AnEmptyComVariableIsAnErrorNotTheDefaultPort)
{
    ::setenv("KUBEL_COM1", "", 1);
    EXPECT_EQ(link.openDeviceLink("COM1"), -1);
    ::unsetenv("KUBEL_COM1");
    EXPECT_EQ(port.openCount(), 0);
    EXPECT_EQ(link.state().portCode, kPortSimulation);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "RS232-Fehler an COM1.\n\nDie Umgebungsvariable KUBEL_COM1 ist leer; sie muss "
                                      "das Gerät nennen (etwa KUBEL_COM1=/dev/ttyUSB0) oder darf nicht gesetzt "
                                      "sein.\n\nSimulation aktiviert.");
}

TEST_F(DeviceLinkTest, AnUnknownPortNameFailsLikeAMissingPort)
{
    EXPECT_EQ(link.openDeviceLink("LPT1"), -1);
    // The name is turned down before the port is touched, yet the user sees the same message as
    // for a port that fails to open.
    EXPECT_EQ(port.openCount(), 0);
    EXPECT_EQ(link.state().portCode, kPortSimulation);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "RS232-Fehler an LPT1.\n\nSimulation aktiviert.");
}

// One row of the table below: the byte the fake device answers with, the call to make, the
// complete bytes that call must send, and the value it must return.
struct Exchange {
    const char* name;
    std::uint8_t reply;
    std::function<int(DeviceLink&)> operation;
    Bytes sent;
    int result;
};

TEST_F(DeviceLinkTest, EachOperationSendsItsBytesAndDecodesTheReply)
{
    // Outputs travel in the high half of the data byte with the low half set to 1111: 0x25 is cut
    // to 5, and 5 * 16 + 15 = 95. Digital inputs come back in the high half too, so 0xA5 reads as
    // 0xA. The start button is inverted, a reply of 0 meaning pressed. The battery is channel 4
    // after a resync; reply 128 must give 3400, not the 3413 of a plain 128 * 6800 / 255.
    const Exchange exchanges[] = {
        {"outputs 0x25", 0, [](DeviceLink& l) { return l.writeDigitalOutputs(0x25); }, {11, 95}, 0},
        {"outputs 0", 0, [](DeviceLink& l) { return l.writeDigitalOutputs(0); }, {11, 15}, 0},
        {"digital inputs", 0xA5, [](DeviceLink& l) { return l.readDigitalInputs(); }, {12}, 0xA},
        {"analog C", 200, [](DeviceLink& l) { return l.readAnalogInput(3); }, {7, 3}, 200},
        {"analog A", 0, [](DeviceLink& l) { return l.readAnalogInput(1); }, {7, 1}, 0},
        {"start pressed", 0, [](DeviceLink& l) { return l.readStartButton(); }, {13}, 1},
        {"start released", 1, [](DeviceLink& l) { return l.readStartButton(); }, {13}, 0},
        {"battery full", 255, [](DeviceLink& l) { return l.readBatteryVoltage(); }, concat(zeros(10), {7, 4}), 6800},
        {"battery half", 128, [](DeviceLink& l) { return l.readBatteryVoltage(); }, concat(zeros(10), {7, 4}), 3400},
        {"battery empty", 0, [](DeviceLink& l) { return l.readBatteryVoltage(); }, concat(zeros(10), {7, 4}), 0},
        {"check", 0x50, [](DeviceLink& l) { return l.checkDeviceLink(); }, {12}, 5},
    };
    openSerial();
    for (const Exchange& e : exchanges) {
        SCOPED_TRACE(e.name);
        // Sets up a fresh responder for each row, so that no half-finished command carries over,
        // and clears the bytes so that only those of this row are compared.
        answerReadings(e.reply);
        port.clearWritten();
        EXPECT_EQ(e.operation(link), e.result);
        EXPECT_THAT(port.written(), ElementsAreArray(e.sent));
    }
    // After the whole table the link is still on COM1, and no exchange has needed an error clear.
    EXPECT_EQ(link.state().portCode, 0);
    EXPECT_EQ(port.errorClears(), 0);
}

TEST_F(DeviceLinkTest, ACommandAndItsArgumentGoOutInOneWrite)
{
    openSerial();
    answerReadings(9);
    const struct {
        const char* name;
        std::function<int(DeviceLink&)> operation;
    } commands[] = {
        {"outputs", [](DeviceLink& l) { return l.writeDigitalOutputs(5); }},
        {"analog", [](DeviceLink& l) { return l.readAnalogInput(2); }},
        {"digital", [](DeviceLink& l) { return l.readDigitalInputs(); }},
        {"start button", [](DeviceLink& l) { return l.readStartButton(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        const int writes = port.writeCalls();
        c.operation(link);
        EXPECT_EQ(port.writeCalls(), writes + 1);
    }
}

TEST_F(DeviceLinkTest, WritingOutputsKeepsOnlyFourBitsAsThePattern)
{
    openSerial();
    link.writeDigitalOutputs(0x25);
    // 0x25 is 0010 0101 in binary, and its low four bits are 5.
    EXPECT_EQ(link.io().outputPattern, 5);
}

TEST_F(DeviceLinkTest, SendTimeOutGivesUpJustAfterTsenden)
{
    writeSettings("tsenden=30\r\n");
    openSerial();
    port.setWritable(false);
    const std::uint32_t before = clock.milliseconds();

    EXPECT_EQ(link.sendDeviceByte(7), 102);
    // The send gives up only once more than the limit has passed, so a limit of 30 ends after 31
    // ms. The receive tests below follow the same rule.
    EXPECT_EQ(clock.milliseconds() - before, 31u);
    EXPECT_EQ(port.errorClears(), 1);

    // The result of the data byte is what writing the outputs reports.
    EXPECT_EQ(link.writeDigitalOutputs(3), 102);
}

TEST_F(DeviceLinkTest, ReceiveTimeOutGivesUpJustAfterTempfangen)
{
    writeSettings("tempfangen=50\r\n");
    openSerial();
    const std::uint32_t before = clock.milliseconds();

    // The bare receive reports a time-out as -1, which keeps it apart from a real reply of 0. The
    // reading methods turn it into 0.
    EXPECT_EQ(link.receiveDeviceByte(), -1);
    EXPECT_EQ(clock.milliseconds() - before, 51u);
    EXPECT_EQ(port.errorClears(), 1);
    EXPECT_EQ(link.state().portCode, 0); // time-outs do not leave serial mode
}

// No limit is set here, so the default of 20 ms applies and each reading ends after 21. For the
// start button, silence must give 0, not pressed, although a received 0 byte would mean pressed.
// The time-out therefore has to be told apart before the reply is decoded.
TEST_F(DeviceLinkTest, ASilentDeviceReadsAsZeroAfterEachTimeOut)
{
    openSerial();
    const struct {
        const char* name;
        std::function<int(DeviceLink&)> read;
        int result;
    } reads[] = {
        {"analog", [](DeviceLink& l) { return l.readAnalogInput(2); }, 0},
        {"digital", [](DeviceLink& l) { return l.readDigitalInputs(); }, 0},
        {"start button", [](DeviceLink& l) { return l.readStartButton(); }, 0},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        const std::uint32_t before = clock.milliseconds();
        EXPECT_EQ(r.read(link), r.result);
        EXPECT_EQ(clock.milliseconds() - before, 21u);
    }
}

TEST_F(DeviceLinkTest, TimeOutsCountAcrossTheClockWrap)
{
    // This is 16 ms before the 32-bit clock wraps, so the 30 ms wait of the open carries it
    // through 0 to 14. The unsigned difference further down is correct on either side of the wrap.
    clock.set(0xFFFFFFF0u);
    openSerial();
    const std::uint32_t before = clock.milliseconds();
    EXPECT_EQ(link.receiveDeviceByte(), -1);
    EXPECT_EQ(clock.milliseconds() - before, 21u);
}

TEST_F(DeviceLinkTest, AReplyOnItsWayWithinTheLimitIsTaken)
{
    openSerial();
    // With the default limit of 20 ms, a reply due after exactly 20 still counts, because the
    // receive gives up only at 21.
    port.queueReply(42, 20);
    EXPECT_EQ(link.receiveDeviceByte(), 42);

    port.queueReply(43, 25); // arrives after the time-out
    EXPECT_EQ(link.receiveDeviceByte(), -1);
}

// The receive queue is emptied before a command's first byte, not between
// the command and its reply: an answer that is already there when the
// receive starts (the process was held up after the last command byte) is
// the answer, not a stale byte.
TEST_F(DeviceLinkTest, PufferleerenEmptiesTheReceiveQueueBeforeEachCommand)
{
    openSerial();
    // Taken after the open, because the resync in it empties the receive queue as well.
    const int inputFlushes = port.inputFlushes();
    port.queueReply(99); // a stale byte that has already arrived
    port.setResponder([](std::uint8_t byte, kubel::serial::FakeSerialPort& p) {
        if (byte == 3) { // the channel byte: the answer is there at once
            p.queueReply(42);
        }
    });

    // The 99 is dropped before the 7 goes out, while the 42, queued the moment the channel byte is
    // written, must survive. The count rises by one for the two-byte command, not once per byte.
    EXPECT_EQ(link.readAnalogInput(3), 42);
    EXPECT_EQ(port.inputFlushes(), inputFlushes + 1);

    port.queueReply(98); // stale again
    port.setResponder([](std::uint8_t byte, kubel::serial::FakeSerialPort& p) {
        if (byte == 12) {
            p.queueReply(0x50);
        }
    });
    // 0x50 decodes to 5 from its high half. The stale 98 would have given 6.
    EXPECT_EQ(link.readDigitalInputs(), 5);
    EXPECT_EQ(port.inputFlushes(), inputFlushes + 2);
}

// Bytes handed over by earlier sends may still be on their way; only what a
// failed send left behind is thrown away.
TEST_F(DeviceLinkTest, PufferleerenEmptiesTheSendQueueOnlyAfterAFailedSend)
{
    openSerial();
    const int outputFlushes = port.outputFlushes();

    // Nothing answers here, so the reading times out; what matters is that a receive time-out does
    // not empty the send queue either.
    link.readAnalogInput(2); // 7 and the channel must both go out
    EXPECT_EQ(port.outputFlushes(), outputFlushes);

    port.setWritable(false);
    EXPECT_EQ(link.sendDeviceByte(7), 102);
    port.setWritable(true);
    // The first send after the failure empties the queue, and the second must not, or it would
    // throw away the 7 just handed over. That is why the count rises by one only.
    EXPECT_EQ(link.sendDeviceByte(7), 0);
    EXPECT_EQ(link.sendDeviceByte(2), 0);
    EXPECT_EQ(port.outputFlushes(), outputFlushes + 1);
}

TEST_F(DeviceLinkTest, WithoutPufferleerenNothingIsThrownAway)
{
    writeSettings("Pufferleeren=0\r\n");
    openSerial();
    const int inputFlushes = port.inputFlushes();
    const int outputFlushes = port.outputFlushes();
    port.queueReply(99);

    // With the flush switched off, a byte that arrived earlier is taken as the reply.
    EXPECT_EQ(link.receiveDeviceByte(), 99);
    // A failed send followed by a good one is the very case that empties the send queue when
    // Pufferleeren is on.
    port.setWritable(false);
    link.sendDeviceByte(1);
    port.setWritable(true);
    link.sendDeviceByte(1);

    EXPECT_EQ(port.inputFlushes(), inputFlushes);
    EXPECT_EQ(port.outputFlushes(), outputFlushes);
}

TEST_F(DeviceLinkTest, ResyncSendsTenZerosAndWaitsAboutThirtyMilliseconds)
{
    openSerial();
    const int inputFlushes = port.inputFlushes();
    const std::uint32_t before = clock.milliseconds();

    link.resyncDevice();

    EXPECT_THAT(port.written(), ElementsAreArray(zeros(10)));
    EXPECT_EQ(clock.milliseconds() - before, 30u);
    EXPECT_EQ(port.inputFlushes(), inputFlushes + 1);
}

TEST_F(DeviceLinkTest, ResyncWaitsWithoutAPortToo)
{
    // Runs the same check in both modes through pointers to member functions. Callers can count on
    // the pause of the resync even where no bytes are sent.
    for (auto enter : {&DeviceLink::enterCardMode, &DeviceLink::enterSimulation}) {
        (link.*enter)();
        const std::uint32_t before = clock.milliseconds();
        link.resyncDevice();
        EXPECT_EQ(clock.milliseconds() - before, 30u);
    }
    EXPECT_TRUE(port.written().empty());
}

TEST_F(DeviceLinkTest, CardModeExchangesNothing)
{
    link.enterCardMode();

    EXPECT_EQ(link.sendDeviceByte(7), 0);
    // Here the receive gives 0 and not -1, so the readings treat it as a reply that arrived. This
    // is what makes the start button below read as pressed, unlike after a time-out.
    EXPECT_EQ(link.receiveDeviceByte(), 0);
    EXPECT_EQ(link.readAnalogInput(1), 0);
    EXPECT_EQ(link.readDigitalInputs(), 0);
    EXPECT_EQ(link.readStartButton(), 1); // the empty reply reads as "pressed"
    EXPECT_EQ(link.readBatteryVoltage(), 0);
    EXPECT_EQ(link.writeDigitalOutputs(6), 0);
    EXPECT_EQ(link.io().outputPattern, 6); // card mode is no simulation
    EXPECT_EQ(link.checkDeviceLink(), 0);
    EXPECT_TRUE(port.written().empty());
    EXPECT_EQ(port.openCount(), 0);
}

TEST_F(DeviceLinkTest, SimulationFollowsTheClock)
{
    link.enterSimulation();
    // The times are set on the clock directly, as the simulated values depend on nothing else.
    // Channel A starts at its middle, 127, reaches 253 at 10000 ms and falls to 0 at 30000 ms,
    // while channel B starts at 254.
    const struct {
        std::uint32_t ms;
        int channelA; // channels 1 and 4
        int channelB; // channels 2 and 3
    } samples[] = {
        {0, 127, 254},    {5000, 216, 213}, {10000, 253, 119}, // 253.9999…: truncated, and 6.283 is not 2π
        {12345, 245, 72}, {30000, 0, 150},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.ms);
        clock.set(s.ms);
        EXPECT_EQ(link.readAnalogInput(1), s.channelA);
        EXPECT_EQ(link.readAnalogInput(4), s.channelA);
        EXPECT_EQ(link.readAnalogInput(2), s.channelB);
        EXPECT_EQ(link.readAnalogInput(3), s.channelB);
        EXPECT_EQ(link.readDigitalInputs(), s.channelA); // not cut to four bits: 127, 216, …
        // Channels outside 1 to 4 give the constant 128, whatever the time.
        for (int channel : {0, 5, -1, 255}) {
            EXPECT_EQ(link.readAnalogInput(channel), 128);
        }
    }
}

TEST_F(DeviceLinkTest, SimulationWritesNothingAndReadsNoButtonOrBattery)
{
    link.enterSimulation();
    const std::uint32_t before = clock.milliseconds();

    EXPECT_EQ(link.writeDigitalOutputs(0), 0);
    // The pattern still reads 15 after a write of 0, so the written value is not kept as it is in
    // card mode.
    EXPECT_EQ(link.io().outputPattern, 15);
    EXPECT_EQ(link.readStartButton(), 0);
    EXPECT_EQ(link.readBatteryVoltage(), 0);
    EXPECT_EQ(link.checkDeviceLink(), 0);
    // Neither the readings nor the check may wait in simulation, so the clock must not have moved.
    EXPECT_EQ(clock.milliseconds(), before);
    EXPECT_TRUE(port.written().empty());
}

TEST_F(DeviceLinkTest, CheckReopensASilentPort)
{
    openSerial("COM3");
    const int opens = port.openCount();

    // The inputs are asked for first, and when nothing comes back the port is closed and opened
    // anew. The result is then that of the open, so 2 is the port code of COM3 and not an input
    // pattern. The bytes show the order: 12, then the ten zeros of the new open.
    EXPECT_EQ(link.checkDeviceLink(), 2);

    EXPECT_EQ(port.openCount(), opens + 1);
    EXPECT_EQ(port.closeCount(), 1);
    EXPECT_EQ(port.openedPath(), "/dev/fake3");
    EXPECT_THAT(port.written(), ElementsAreArray(concat({12}, zeros(10))));
}

TEST_F(DeviceLinkTest, CheckWhoseReopenFailsEndsInSimulation)
{
    openSerial("COM4");
    port.setOpenable(false);

    EXPECT_EQ(link.checkDeviceLink(), -1);

    EXPECT_EQ(link.state().portCode, kPortSimulation);
    EXPECT_TRUE(link.state().simulation);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "RS232-Fehler an COM4.\n\nDas Gerät /dev/fake4 gibt es nicht.\n\nSimulation aktiviert.");
}

TEST_F(DeviceLinkTest, CloseAndModeSwitchesReleaseThePort)
{
    openSerial();
    EXPECT_EQ(link.closeDeviceLink(), 0);
    // Closing leaves the link in card mode, not in simulation, and closing once more is harmless
    // and also returns 0.
    EXPECT_EQ(link.state().portCode, kPortCard);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(link.closeDeviceLink(), 0); // again, with nothing open

    openSerial();
    link.enterSimulation();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(link.state().portCode, kPortSimulation);
    EXPECT_TRUE(link.state().simulation);

    openSerial();
    // A successful open has to take back the simulation flag that the step before had set.
    EXPECT_FALSE(link.state().simulation);
    link.enterCardMode();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(link.state().portCode, kPortCard);
    EXPECT_FALSE(link.state().simulation);
}

TEST_F(DeviceLinkTest, WaitMillisecondsWaitsOnTheClock)
{
    link.waitMilliseconds(500);
    EXPECT_EQ(clock.milliseconds(), kStart + 500);
    link.waitMilliseconds(0);
    EXPECT_EQ(clock.milliseconds(), kStart + 500);
}

// A Kubel that answers each reading command with a value of its own (A..D
// give 101..104, the digital inputs 0101), after `delayMs`, or, while
// stalled, all at once when the stall ends, in the order it took them.
// Switched off, it takes nothing.
class FaultyKubel {
public:
    explicit FaultyKubel(kubel::ManualClock& clock) : clock_(clock) {}

    void attach(kubel::serial::FakeSerialPort& port)
    {
        port.setResponder([this](std::uint8_t byte, kubel::serial::FakeSerialPort& p) { take(byte, p); });
    }
    std::uint32_t delayMs = 2;
    std::uint32_t stallEndsAt = 0; // clock ms; answers wait until then
    bool off = false;

private:
    void take(std::uint8_t byte, kubel::serial::FakeSerialPort& port)
    {
        if (off) {
            awaitingChannel_ = false;
            return;
        }
        if (awaitingChannel_) {
            awaitingChannel_ = false;
            answer(static_cast<std::uint8_t>(100 + byte), port);
        } else if (byte == 7) {
            awaitingChannel_ = true;
        } else if (byte == 12) {
            answer(0x5F, port);
        }
    }
    void answer(std::uint8_t value, kubel::serial::FakeSerialPort& port)
    {
        const std::uint32_t now = clock_.milliseconds();
        const bool stalled = static_cast<std::int32_t>(stallEndsAt - now) > 0;
        port.queueReply(value, stalled ? stallEndsAt - now + 1 : delayMs);
    }

    kubel::ManualClock& clock_;
    bool awaitingChannel_ = false;
};

class LateAnswerTest : public DeviceLinkTest {
protected:
    LateAnswerTest()
    {
        openSerial();
        kubel.attach(port);
    }

    int readRounds(int rounds) { return test::readOwnValueRounds(link, rounds); }

    FaultyKubel kubel{clock};
};

// Answers later than "tempfangen" (20 ms; an answer in its 21st millisecond
// is still in time) are failed readings, answers in time are values; no
// delay makes one input's value another's.
TEST_F(LateAnswerTest, NoDelayGivesAReadingAnotherCommandsValue)
{
    for (std::uint32_t delay = 15; delay <= 40; ++delay) {
        SCOPED_TRACE("delay " + std::to_string(delay));
        kubel.delayMs = delay;
        const int right = readRounds(10);
        if (delay <= 21) {
            EXPECT_EQ(right, 50);
        } else {
            EXPECT_EQ(right, 0);
        }
        // Back to a prompt device: the late answers still on their way are
        // dropped, and readings give values again.
        kubel.delayMs = 2;
        clock.advance(DeviceLink::kGiveUpOwedAnswersMs);
        readRounds(1);
        EXPECT_EQ(readRounds(2), 10);
    }
}

// After a time-out the next reading sends nothing until the late answer has
// come and the line has been quiet for "tempfangen"; waiting for it costs
// one receive time-out, as a timed-out reading does.
TEST_F(LateAnswerTest, AfterATimeOutTheNextCommandWaitsForAQuietLine)
{
    kubel.delayMs = 25;
    const std::uint32_t t0 = clock.milliseconds();
    EXPECT_EQ(link.readAnalogInput(1), 0);
    EXPECT_EQ(clock.milliseconds() - t0, 21u);
    EXPECT_EQ(link.owedAnswers(), 1);

    port.clearWritten();
    EXPECT_EQ(link.readAnalogInput(2), 0); // the late 101 comes at 25; quiet from 46 on
    EXPECT_EQ(clock.milliseconds() - t0, 42u);
    EXPECT_TRUE(port.written().empty());
    EXPECT_EQ(link.owedAnswers(), 0);

    kubel.delayMs = 3;
    EXPECT_EQ(link.readAnalogInput(2), 102);
    EXPECT_EQ(clock.milliseconds() - t0, 49u); // sent at 46, answered at 49
    EXPECT_THAT(port.written(), ElementsAre(7, 2));
}

// A stalled device takes the commands and answers them all when the stall
// ends; those answers are the readings that failed, not the next ones.
TEST_F(LateAnswerTest, AStallShiftsNoValueOntoTheNextInput)
{
    for (std::uint32_t stall : {100u, 1000u, 5000u}) {
        SCOPED_TRACE("stall " + std::to_string(stall));
        EXPECT_EQ(readRounds(2), 10);
        kubel.stallEndsAt = clock.milliseconds() + stall;
        readRounds(stall / 50 + 20);
        EXPECT_EQ(readRounds(3), 15);
    }
}

// Switched off, the Kubel drops the commands: their answers never come, and
// once it answers again the link reads values again.
TEST_F(LateAnswerTest, ADeviceThatDroppedCommandsIsReadAgain)
{
    kubel.off = true;
    EXPECT_EQ(readRounds(20), 0);
    EXPECT_GT(link.owedAnswers(), 0);
    kubel.off = false;
    readRounds(20); // about 2 s
    EXPECT_EQ(readRounds(3), 15);
    EXPECT_EQ(link.owedAnswers(), 0);
}

// The link's condition as the status field and the instruments see it.
class LinkConditionTest : public DeviceLinkTest {
protected:
    // The observer stores the status text at the moment of each announcement, so `seen` holds the
    // order of changes and not just the last one. The port lister reads `present` when it is
    // called, which lets a test swap the list while the link is in use.
    LinkConditionTest()
    {
        link.addConditionObserver([this] { seen.push_back(link.statusText()); });
        link.setPortLister([this] { return present; });
    }

    // COM1 maps to a device file that exists, so that it can vanish.
    std::filesystem::path mapCom1ToFile(const std::string& name)
    {
        // Call this before opening, as it replaces the whole settings file. The other COM ports
        // are then no longer mapped, and the time-outs have their defaults.
        const auto device = folder.path() / name;
        tovk::testing::writeFile(device, "");
        tovk::testing::writeFile(settingsFile, "[Schnittstellen]\r\nCOM1=" + device.string() + "\r\n");
        return device;
    }

    std::vector<std::string> seen;
    std::vector<kubel::serial::PortInfo> present;
};

TEST_F(LinkConditionTest, ModesAndThePortShowInTheStatus)
{
    openSerial();
    EXPECT_EQ(link.condition(), LinkCondition::Connected);
    EXPECT_EQ(link.statusText(), "Kubel an COM1 (/dev/fake1)");
    link.enterSimulation();
    EXPECT_EQ(link.statusText(), "Simulation");
    EXPECT_FALSE(link.simulationIsFallback());
    link.enterCardMode();
    EXPECT_EQ(link.statusText(), "Karte");
    // The first "Karte" was not asked for: entering the simulation closes COM1 first, and closing
    // passes through card mode, which is announced too.
    EXPECT_THAT(seen, ElementsAre("Kubel an COM1 (/dev/fake1)", "Karte", "Simulation", "Karte"));
}

TEST_F(LinkConditionTest, AFailedOpenShowsTheSimulationAsAFallback)
{
    port.setOpenable(false);
    link.openDeviceLink("COM2");
    EXPECT_TRUE(link.simulationIsFallback());
    EXPECT_EQ(link.fallbackPortName(), "COM2");
    EXPECT_EQ(link.statusText(), "Simulation (RS232-Fehler an COM2)");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Simulation (RS232-Fehler an COM2)"); // before the box is answered
    link.enterSimulation();
    // Choosing the simulation on purpose ends the fallback, even though the link was simulating
    // already.
    EXPECT_FALSE(link.simulationIsFallback());
}

// A Kubel switched off on a working port keeps reading 0, but after ten
// time-outs in a row the status says so, until the next answer.
TEST_F(LinkConditionTest, TenTimeOutsInARowReadAsNotAnsweringUntilTheNextAnswer)
{
    openSerial();
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(link.readAnalogInput(1), 0);
    }
    EXPECT_EQ(link.condition(), LinkCondition::Connected);
    EXPECT_EQ(link.readAnalogInput(1), 0);
    EXPECT_EQ(link.condition(), LinkCondition::NotAnswering);
    EXPECT_EQ(link.statusText(), "Kubel an COM1 antwortet nicht");
    EXPECT_TRUE(link.valuesCome());
    EXPECT_EQ(link.receiveTimeOuts(), 10u);

    // Switched on again after a while: the answers to the commands it never
    // took are given up on, and its next answer is taken once nothing
    // follows it.
    clock.advance(DeviceLink::kGiveUpOwedAnswersMs);
    answerReadings(77);
    EXPECT_EQ(link.readAnalogInput(1), 77);
    EXPECT_EQ(link.condition(), LinkCondition::Connected);
    EXPECT_THAT(
        seen, ElementsAre("Kubel an COM1 (/dev/fake1)", "Kubel an COM1 antwortet nicht", "Kubel an COM1 (/dev/fake1)"));
}

TEST_F(LinkConditionTest, AVanishedPortIsBrokenAndNoLongerWaitedFor)
{
    openSerial();
    answerReadings(77);
    // The responder stays in place, so a 0 from the next reading shows that the port is really
    // gone. The clock is noted before that reading, since even the one that discovers the loss
    // must not wait.
    port.unplug();
    const std::uint32_t before = clock.milliseconds();

    EXPECT_EQ(link.readAnalogInput(1), 0);
    EXPECT_EQ(link.condition(), LinkCondition::Broken);
    EXPECT_FALSE(link.valuesCome());
    EXPECT_EQ(link.statusText(), "Verbindung zu COM1 unterbrochen");
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(link.state().portCode, 0); // still the chosen port

    // Nothing more goes to the port, and nothing waits for it.
    EXPECT_EQ(link.readDigitalInputs(), 0);
    // Writing outputs reports 102, the same code as a send time-out, but at once.
    EXPECT_EQ(link.writeDigitalOutputs(3), 102);
    // Unlike with a silent port, the check does not try to reopen a broken one, so no error box
    // appears. Coming back is left to reconnect().
    EXPECT_EQ(link.checkDeviceLink(), 0);
    EXPECT_EQ(clock.milliseconds(), before);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LinkConditionTest, ReconnectReopensTheSamePathOnceItIsBack)
{
    const auto device = mapCom1ToFile("ttyUSB0");
    openSerial();
    const std::uint64_t generation = link.deviceGeneration();
    port.unplug();
    link.readAnalogInput(1);
    std::filesystem::remove(device);
    const int opens = port.openCount();

    EXPECT_FALSE(link.reconnect());
    EXPECT_EQ(port.openCount(), opens); // nothing there: not even tried

    tovk::testing::writeFile(device, "");
    port.plug();
    answerReadings(77);
    EXPECT_TRUE(link.reconnect());
    EXPECT_EQ(port.openedPath(), device.string());
    EXPECT_THAT(port.written(), ElementsAreArray(zeros(10))); // the opening sequence
    EXPECT_EQ(link.condition(), LinkCondition::Connected);
    EXPECT_EQ(link.readAnalogInput(1), 77);
    EXPECT_TRUE(messages.shown.empty());
    // Only the path says it is the same device: the status says so, and
    // runs that began before see another generation.
    EXPECT_NE(link.deviceGeneration(), generation);
    EXPECT_THAT(seen,
                ElementsAre("Kubel an COM1 (" + device.string() + ")", "Verbindung zu COM1 unterbrochen",
                            "Kubel an COM1 (" + device.string() + ") wieder verbunden, vielleicht ein anderes Gerät"));
    openSerial();
    EXPECT_EQ(link.statusText(), "Kubel an COM1 (" + device.string() + ")");
}

// A USB adapter plugged in again may get a new name; its serial number
// finds it. Another adapter is never taken in its place.
TEST_F(LinkConditionTest, ReconnectFindsTheSameAdapterUnderANewNameOnly)
{
    const auto first = mapCom1ToFile("ttyUSB0");
    present = {{first.string(), "FT232R USB UART", "FTDI", "A10K1234", true}};
    openSerial();
    port.unplug();
    link.readAnalogInput(1);
    std::filesystem::remove(first);
    port.plug();

    const auto other = folder.path() / "ttyUSB1";
    tovk::testing::writeFile(other, "");
    present = {{other.string(), "FT232R USB UART", "FTDI", "B99", true}};
    EXPECT_FALSE(link.reconnect());
    EXPECT_EQ(link.condition(), LinkCondition::Broken);

    // Another adapter that got the old name is not the device either.
    tovk::testing::writeFile(first, "");
    present = {{first.string(), "FT232R USB UART", "FTDI", "B99", true}};
    EXPECT_FALSE(link.reconnect());

    const auto renamed = folder.path() / "ttyUSB2";
    tovk::testing::writeFile(renamed, "");
    present.push_back({renamed.string(), "FT232R USB UART", "FTDI", "A10K1234", true});
    const int opens = port.openCount();
    const std::uint64_t generation = link.deviceGeneration();
    EXPECT_TRUE(link.reconnect());
    EXPECT_EQ(port.openCount(), opens + 1);
    EXPECT_EQ(port.openedPath(), renamed.string());
    EXPECT_EQ(link.statusText(), "Kubel an COM1 (" + renamed.string() + ")");
    EXPECT_EQ(link.deviceGeneration(), generation); // the same adapter: a run on it goes on
}

struct OpenFailureCase {
    const char* name;
    kubel::serial::OpenFailure failure;
    std::vector<kubel::serial::PortInfo> present;
    const char* hintPart; // nullptr: the plain message
};

TEST_F(LinkConditionTest, ARefusedOpenSaysWhyAndWhatToDo)
{
    const std::vector<OpenFailureCase> cases = {
        {"permission", kubel::serial::OpenFailure::PermissionDenied, {}, "Keine Berechtigung für /dev/fake1"},
        {"busy", kubel::serial::OpenFailure::Busy, {}, "/dev/fake1 ist belegt"},
        {"one adapter",
         kubel::serial::OpenFailure::Missing,
         {{"/dev/ttyS0", "", "", "", false}, {"/dev/ttyUSB3", "CP2102 USB to UART", "Silicon Labs", "0001", true}},
         "Das Gerät /dev/fake1 gibt es nicht. COM1 bis COM4 führen zu keinem vorhandenen Gerät. Angeschlossen ist der "
         "USB-Adapter /dev/ttyUSB3 (CP2102 USB to UART)"},
        {"an adapter COM2 leads to",
         kubel::serial::OpenFailure::Missing,
         {{"/dev/fake2", "CP2102 USB to UART", "Silicon Labs", "0001", true}},
         "Das Gerät /dev/fake1 gibt es nicht.\n\n"},
        {"two adapters",
         kubel::serial::OpenFailure::Missing,
         {{"/dev/ttyUSB0", "", "", "1", true}, {"/dev/ttyUSB1", "", "", "2", true}},
         "Das Gerät /dev/fake1 gibt es nicht.\n\n"},
        {"none", kubel::serial::OpenFailure::Missing, {}, "Das Gerät /dev/fake1 gibt es nicht.\n\n"},
        {"not a serial port", kubel::serial::OpenFailure::Other, {}, "/dev/fake1 lässt sich nicht als serielle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        present = c.present;
        port.setOpenable(false);
        port.setOpenFailure(c.failure);
        link.openDeviceLink("COM1");
        ASSERT_EQ(messages.shown.size(), 1u);
        const std::string& text = messages.shown[0].text;
        if (!c.hintPart) {
            EXPECT_EQ(text, "RS232-Fehler an COM1.\n\nSimulation aktiviert.");
            continue;
        }
        EXPECT_EQ(text.rfind("RS232-Fehler an COM1.\n\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.hintPart), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with("\n\nSimulation aktiviert.")) << text;
    }
}

} // namespace
} // namespace tovk
