#include "korvel/compiler/download.h"
#include "korvel/compiler/line_sink.h"
#include "korvel/compiler/terminal.h"
#include "serial/fake_serial_port.h"

#include <gtest/gtest.h>

#include <deque>

namespace korvel {
namespace {

using kubel::serial::FakeSerialPort;

struct Sent {
    std::uint8_t byte;
    std::uint32_t at;
    bool operator==(const Sent&) const = default;
};

// A Kubel on the fake port: after 05, and after every cell (01 and the
// byte), it asks for the next byte one millisecond later.
class FakeKubel {
public:
    // answers: how many requests it sends before it falls silent; -1 for all.
    FakeKubel(FakeSerialPort& port, kubel::Clock& clock, bool silent = false, int answers = -1) : clock_(clock)
    {
        port.setResponder([this, silent, answers](std::uint8_t b, FakeSerialPort& p) {
            sent.push_back({b, clock_.milliseconds()});
            if (onSent) onSent(b);
            if (silent || answered_ == answers) return;
            if (!inTransfer_ && b == 5) {
                inTransfer_ = true;
                ++answered_;
                p.queueReply(0xAA, 1);
            } else if (inTransfer_ && expectValue_) {
                expectValue_ = false;
                ++answered_;
                p.queueReply(0xAA, 1);
            } else if (inTransfer_ && b == 1) {
                expectValue_ = true;
            } else if (inTransfer_ && b == 6) {
                inTransfer_ = false;
            }
        });
    }
    std::vector<Sent> sent;
    std::function<void(std::uint8_t)> onSent;

private:
    kubel::Clock& clock_;
    bool inTransfer_ = false;
    bool expectValue_ = false;
    int answered_ = 0;
};

class DownloadTest : public ::testing::Test {
protected:
    DownloadTest() : port(clock), serial(port, clock, state.errorCode) { serial.setDevicePath("/dev/ttyS1"); }

    void setImage(std::vector<std::string> cells)
    {
        for (std::size_t i = 0; i < cells.size(); ++i) image.cells[i] = cells[i];
        state.addressCounter = std::int16_t(cells.size());
    }

    std::vector<std::uint8_t> bytes(const FakeKubel& kubel) const
    {
        std::vector<std::uint8_t> b;
        for (const auto& s : kubel.sent) b.push_back(s.byte);
        return b;
    }

    std::string windowText()
    {
        std::string text;
        for (const auto& row : window.rows()) text += row + "|";
        return text + window.openRow();
    }

    kubel::ManualClock clock;
    FakeSerialPort port;
    CompilerState state;
    CodeImage image;
    KubelSerial serial;
    LineSink window;
};

std::vector<std::uint8_t> zeros(int n)
{
    return std::vector<std::uint8_t>(std::size_t(n), 0);
}

TEST_F(DownloadTest, EmptyImageSendsOneSynchronisationOnly)
{
    FakeKubel kubel(port, clock);
    state.addressCounter = 2;
    EXPECT_EQ(downloadImage(serial, image, state, window, "NEU.KOR"), 0);
    EXPECT_EQ(bytes(kubel), zeros(10));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(kubel.sent[i].at, std::uint32_t(i));
    EXPECT_EQ(clock.milliseconds(), 10u + 500u);
    EXPECT_EQ(port.openedPath(), "/dev/ttyS1");
    const auto& settings = port.openedSettings();
    EXPECT_EQ(settings.baudRate, 9600);
    EXPECT_EQ(settings.dataBits, 8);
    EXPECT_EQ(settings.stopBits, 2);
    EXPECT_TRUE(settings.dtr);
    EXPECT_TRUE(settings.rts);
    EXPECT_EQ(port.inputFlushes(), 1);
}

TEST_F(DownloadTest, SendsEveryCellWhenTheKubelAsksForIt)
{
    FakeKubel kubel(port, clock);
    setImage({"84", "03", "AB"});
    EXPECT_EQ(downloadImage(serial, image, state, window, "AMPEL.KOR"), 0);

    std::vector<std::uint8_t> expected = zeros(20);
    for (std::uint8_t b : {5, 1, 0x84, 1, 0x03, 1, 0xAB, 0, 6}) expected.push_back(b);
    EXPECT_EQ(bytes(kubel), expected);
    // Two synchronisations 1 ms apart, 2 ms, 05, 5 ms, then each cell as
    // soon as it is asked for; 2 ms between the closing 00 and 06.
    EXPECT_EQ(kubel.sent[19].at, 19u);
    EXPECT_EQ(kubel.sent[20], (Sent{5, 22}));
    EXPECT_EQ(kubel.sent[21], (Sent{1, 27}));
    EXPECT_EQ(kubel.sent[23], (Sent{1, 28}));
    EXPECT_EQ(kubel.sent[25], (Sent{1, 29}));
    EXPECT_EQ(kubel.sent[27], (Sent{0, 30}));
    EXPECT_EQ(kubel.sent[28], (Sent{6, 32}));
    EXPECT_EQ(clock.milliseconds(), 532u);
    EXPECT_EQ(windowText(), "84 03 AB ");
    EXPECT_EQ(state.errorCode, 0);
}

TEST_F(DownloadTest, SilentKubelGetsTheFirstCellAndTheCloseThenTheMessage)
{
    FakeKubel kubel(port, clock, /*silent=*/true);
    setImage({"84", "03", "AB"});
    EXPECT_EQ(downloadImage(serial, image, state, window, "AMPEL.KOR"), 99);

    std::vector<std::uint8_t> expected = zeros(20);
    for (std::uint8_t b : {5, 1, 0x84, 0, 6}) expected.push_back(b);
    EXPECT_EQ(bytes(kubel), expected);
    // 05 at 22, 5 ms, a receive time-out of 50 ms and 10 ms, 1000 ms with
    // the message, the first cell, another time-out, then 00 and 06.
    EXPECT_EQ(kubel.sent[21], (Sent{1, 27 + 60 + 1000}));
    EXPECT_EQ(kubel.sent[23], (Sent{0, 1087 + 60}));
    EXPECT_EQ(kubel.sent[24], (Sent{6, 1149}));
    EXPECT_EQ(windowText(), "Kubel ist nicht bereit.");
    EXPECT_EQ(state.errorCode, 0); // the time-out is cleared at the end
}

TEST_F(DownloadTest, KubelFallingSilentMidwayEndsTheEchoWithTheMessage)
{
    FakeKubel kubel(port, clock, /*silent=*/false, /*answers=*/2);
    setImage({"84", "03", "AB", "CD"});
    EXPECT_EQ(downloadImage(serial, image, state, window, "AMPEL.KOR"), 99);
    std::vector<std::uint8_t> expected = zeros(20);
    for (std::uint8_t b : {5, 1, 0x84, 1, 0x03, 1, 0xAB, 0, 6}) expected.push_back(b);
    EXPECT_EQ(bytes(kubel), expected);
    // The message follows the cells echoed so far, on the same row.
    EXPECT_EQ(windowText(), "84 03 Kubel ist nicht bereit.");
}

TEST_F(DownloadTest, ReceiveTimeOutCanBeSet)
{
    FakeKubel kubel(port, clock, /*silent=*/true);
    serial.setReceiveTimeout(200);
    serial.initSerialPort();
    EXPECT_EQ(serial.receiveSerialByte(), 0);
    EXPECT_EQ(state.errorCode, 99);
    EXPECT_EQ(clock.milliseconds(), 210u);
}

TEST_F(DownloadTest, CompileErrorSendsAllCellsSilently)
{
    FakeKubel kubel(port, clock);
    setImage({"84", "03", "AB"});
    state.errorCode = 3;
    EXPECT_EQ(downloadImage(serial, image, state, window, "X.KOR"), 0);
    EXPECT_EQ(bytes(kubel).size(), 20u + 1 + 6 + 2);
    EXPECT_EQ(windowText(), "");
    EXPECT_EQ(state.errorCode, 3);
}

// The time-out of a switched-off Kubel is cleared, and the compile error
// it overwrote comes back.
TEST_F(DownloadTest, ACompileErrorSurvivesASilentKubel)
{
    FakeKubel kubel(port, clock, /*silent=*/true);
    setImage({"84", "03", "AB"});
    state.errorCode = 3;
    EXPECT_EQ(downloadImage(serial, image, state, window, "X.KOR"), 99);
    EXPECT_EQ(state.errorCode, 3);
}

TEST_F(DownloadTest, MalformedCellIsSentAsComputedAndStopsTheEcho)
{
    FakeKubel kubel(port, clock);
    setImage({"84", "03", "0G", "11"});
    EXPECT_EQ(downloadImage(serial, image, state, window, "X.KOR"), 0);
    const auto b = bytes(kubel);
    EXPECT_EQ(b[26], 0x10); // '0' 'G': 16 × 0 + ('G' - 55)
    EXPECT_EQ(b[28], 0x11);
    EXPECT_EQ(windowText(), "84 03 ");
    EXPECT_EQ(state.errorCode, 7);
}

TEST_F(DownloadTest, PortThatCannotBeOpenedBehavesLikeASilentKubel)
{
    port.setOpenable(false);
    setImage({"84", "03", "AB"});
    EXPECT_FALSE(serial.initSerialPort());
    EXPECT_EQ(downloadImage(serial, image, state, window, "X.KOR"), 99);
    EXPECT_TRUE(port.written().empty());
    EXPECT_NE(windowText().find("Kubel ist nicht bereit."), std::string::npos);
}

// A port that takes no bytes: each one would wait its second; the download
// ends after the first with 99 and the message, and sends nothing more.
TEST_F(DownloadTest, APortThatTakesNoBytesEndsTheDownloadAfterTheFirstTimeOut)
{
    FakeKubel kubel(port, clock);
    setImage({"84", "03", "AB"});
    serial.initSerialPort();
    port.setWritable(false);
    EXPECT_EQ(downloadImage(serial, image, state, window, "AMPEL.KOR"), 99);
    EXPECT_TRUE(port.written().empty());
    EXPECT_EQ(windowText(), "Kubel ist nicht bereit.");
    // One time-out, the ten 1 ms pauses of the synchronisation, the message, the end.
    EXPECT_EQ(clock.milliseconds(), 1000u + 10 + 1000 + 500);
    EXPECT_EQ(state.errorCode, 0);

    port.setWritable(true); // the next download tries again
    EXPECT_EQ(downloadImage(serial, image, state, window, "AMPEL.KOR"), 0);
}

TEST_F(DownloadTest, AnUnpluggedPortEndsTheDownloadAtOnce)
{
    FakeKubel kubel(port, clock);
    kubel.onSent = [this](std::uint8_t b) {
        if (b == 0x03) port.unplug(); // pulled out after the second cell
    };
    setImage({"84", "03", "AB", "CD"});
    EXPECT_EQ(downloadImage(serial, image, state, window, "AMPEL.KOR"), 99);
    std::vector<std::uint8_t> expected = zeros(20);
    for (std::uint8_t b : {5, 1, 0x84, 1, 0x03}) expected.push_back(b);
    EXPECT_EQ(bytes(kubel), expected);
    EXPECT_EQ(windowText(), "84 Verbindung zum Kubel unterbrochen.");
}

TEST(PortSelection, OnlyTheExactParametersSelectAnotherPort)
{
    EXPECT_EQ(selectComPort({}), 1);
    EXPECT_EQ(selectComPort({"2"}), 2);
    EXPECT_EQ(selectComPort({"3", "x"}), 3);
    EXPECT_EQ(selectComPort({"4"}), 4);
    EXPECT_EQ(selectComPort({"COM2"}), 1);
    EXPECT_EQ(selectComPort({"5"}), 1);
    EXPECT_EQ(selectComPort({"x", "2"}), 1);
    EXPECT_EQ(missingPortMessage(3), "Schnittstelle COM3 nicht vorhanden.");
}

// Keys from a script, one per poll.
class ScriptedKeyInput final : public KeyInput {
public:
    explicit ScriptedKeyInput(std::string keys) : keys_(keys.begin(), keys.end()) {}
    bool keyAvailable() override { return !keys_.empty(); }
    std::uint8_t readKey() override
    {
        const auto k = std::uint8_t(keys_.front());
        keys_.pop_front();
        if (onKey) onKey(k);
        return k;
    }
    std::function<void(std::uint8_t)> onKey;

private:
    std::deque<char> keys_;
};

class RecordingTerminal final : public TerminalScreen {
public:
    void open() override { ++opened; }
    void close() override { ++closed; }
    TextSink& sendWindow() override
    {
        selected = 2;
        return send;
    }
    TextSink& receiveWindow() override
    {
        selected = 3;
        return received;
    }
    void pause(std::uint32_t ms) override { paused += ms; }
    LineSink send, received;
    int opened = 0, closed = 0, selected = 0;
    std::uint32_t paused = 0;
};

TEST(Terminal, SendsTypedNumbersAndShowsReceivedBytes)
{
    kubel::ManualClock clock;
    FakeSerialPort port(clock);
    int errorCode = 0;
    KubelSerial serial(port, clock, errorCode);
    serial.initSerialPort();
    ScriptedKeyInput keys("65\r$41\rA\r300\r-1\r12\x1b");
    keys.onKey = [&](std::uint8_t k) {
        if (k == '$') port.queueReply(200);
    };
    RecordingTerminal screen;
    runTerminal(serial, keys, screen);

    EXPECT_EQ(port.written(), (std::vector<std::uint8_t>{65, 65, 44, 255}));
    EXPECT_EQ(screen.opened, 1);
    EXPECT_EQ(screen.closed, 1);
    ASSERT_GE(screen.send.rows().size(), 1u);
    EXPECT_EQ(screen.send.rows()[0], "Bytes eingeben,  Esc = Ende");
    EXPECT_EQ(screen.send.rows()[1], "65\r");
    EXPECT_EQ(screen.received.openRow(), "200 ");
    EXPECT_EQ(screen.selected, 2); // the cursor goes back to the input window
}

// A terminal on the fake port, initialised as the workbench leaves it.
class TerminalTest : public ::testing::Test {
protected:
    TerminalTest() { serial.initSerialPort(); }

    kubel::ManualClock clock;
    FakeSerialPort port{clock};
    int errorCode = 0;
    KubelSerial serial{port, clock, errorCode};
    RecordingTerminal screen;
};

TEST_F(TerminalTest, PortThatTakesNothingLeavesTheErrorCodeAsItWas)
{
    errorCode = 3; // a compile error, kept for the next download
    port.setWritable(false);
    ScriptedKeyInput keys("65\r\x1b");
    runTerminal(serial, keys, screen);
    EXPECT_TRUE(port.written().empty());
    EXPECT_EQ(errorCode, 3);
}

// After one byte the port did not take, typing more costs no more waits.
TEST_F(TerminalTest, APortThatTakesNothingStopsTheSendingAfterTheFirstTimeOut)
{
    port.setWritable(false);
    ScriptedKeyInput keys("65\r66\r67\r\x1b");
    EXPECT_EQ(runTerminal(serial, keys, screen), 0);
    EXPECT_EQ(clock.milliseconds(), KubelSerial::kSendTimeoutMs);
    int messages = 0;
    for (const auto& row : screen.send.rows()) messages += row == "Kubel ist nicht bereit.";
    EXPECT_EQ(messages, 1);
}

// The terminal uses the port as it finds it, unless its device went away:
// an adapter plugged in again since then is opened anew.
TEST_F(TerminalTest, APortPluggedInAgainIsOpenedAnew)
{
    port.unplug();
    port.plug();
    ScriptedKeyInput keys("65\r\x1b");
    EXPECT_EQ(runTerminal(serial, keys, screen), 0);
    EXPECT_EQ(port.written(), std::vector<std::uint8_t>{65});
}

TEST_F(TerminalTest, AnUnpluggedPortEndsTheTerminalAtOnce)
{
    ScriptedKeyInput keys("65\r66\r");
    keys.onKey = [&](std::uint8_t k) {
        if (k == '6') port.unplug();
    };
    EXPECT_EQ(runTerminal(serial, keys, screen), 99); // no Esc needed
    EXPECT_TRUE(port.written().empty());
    ASSERT_GE(screen.send.rows().size(), 1u);
    EXPECT_EQ(screen.send.rows().back() + " " + screen.send.openRow(), "Verbindung zum Kubel unterbrochen.");
    EXPECT_EQ(screen.paused, 1000u); // long enough to be read before the windows close
    EXPECT_EQ(screen.closed, 1);
    EXPECT_EQ(errorCode, 0);
}

TEST(Terminal, ByteOfAnInputLine)
{
    EXPECT_EQ(terminalByteOf("65"), 65);
    EXPECT_EQ(terminalByteOf("$41"), 65);
    EXPECT_EQ(terminalByteOf("256"), 0);
    EXPECT_EQ(terminalByteOf("A"), std::nullopt);
    EXPECT_EQ(terminalByteOf("6\b5"), std::nullopt);
}

} // namespace
} // namespace korvel
