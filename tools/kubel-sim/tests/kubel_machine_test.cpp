/*
 * Checks KubelMachine and the console commands without a pseudo-terminal or a real clock: the
 * tests pass times in microseconds as plain numbers. Most go through exchange(), which feeds
 * request bytes and empties the reply queue, and then compare replies, reported events or the
 * machine's state. Within a test one machine often serves several steps, so their order matters
 * and events have to be fetched between them.
 */
#include "console_commands.h"
#include "kubel_machine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kubel::sim;

namespace {

constexpr std::int64_t kWire = KubelMachine::kByteWireUs;

// Feeds bytes that arrive together at `atUs` and returns the replies.
std::vector<KubelMachine::Reply> exchange(KubelMachine& m, std::vector<std::uint8_t> bytes, std::int64_t atUs)
{
    // takeTime() is asked anew for each byte, since with pacing the answer depends on the bytes
    // taken before.
    for (std::uint8_t b : bytes) m.take(b, m.takeTime(atUs));
    std::vector<KubelMachine::Reply> replies;
    // Replies are fetched without regard to their atUs, so the queue is empty again for the next
    // call.
    while (auto r = m.nextReply()) {
        replies.push_back(*r);
        m.popReply();
    }
    return replies;
}

std::vector<std::uint8_t> bytesOf(const std::vector<KubelMachine::Reply>& replies)
{
    std::vector<std::uint8_t> out;
    for (const auto& r : replies) out.push_back(r.byte);
    return out;
}

TEST(KubelMachine, InstrumentProtocol)
{
    KubelMachine m;
    m.inputs().analog = {10, 20, 30, 40};
    // Expected back in the upper four bits with the lower four set: 0xA0 | 0x0F = 0xAF.
    m.inputs().digital = 0b1010;
    const struct {
        std::vector<std::uint8_t> request;
        std::vector<std::uint8_t> reply;
    } cases[] = {
        {{7, 1}, {10}},  {{7, 4}, {40}},   {{7, 0}, {}}, // channel 0: resync, no answer
        {{7, 5}, {}},    {{12}, {0xAF}},   {{13}, {1}},  // start released
        {{0, 0, 0}, {}}, {{11, 0x5F}, {}}, {{42}, {}},   // unknown command: ignored
    };
    std::int64_t t = 0;
    // The same machine runs through the whole table, so a request that left it waiting for more
    // bytes would spoil the next row.
    for (const auto& c : cases) {
        t += 100000;
        EXPECT_EQ(bytesOf(exchange(m, c.request, t)), c.reply) << int(c.request[0]);
    }
    // The button reads inverted: 1 when released, 0 when pressed.
    m.inputs().startPressed = true;
    EXPECT_EQ(bytesOf(exchange(m, {13}, t + 100000)), std::vector<std::uint8_t>{0});
}

TEST(KubelMachine, RepliesNeverBeatTheWire)
{
    // Lower bounds only, and the same with and without pacing: one byte each way makes two wire
    // times, a two-byte request with its reply three.
    for (bool pacing : {false, true}) {
        KubelMachine m({pacing, false});
        auto one = exchange(m, {12}, 1000000);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_GE(one[0].atUs, 1000000 + 2 * kWire) << pacing; // request and reply on the wire
        auto two = exchange(m, {7, 2}, 2000000);
        ASSERT_EQ(two.size(), 1u);
        EXPECT_GE(two[0].atUs, 2000000 + 3 * kWire) << pacing;
    }
}

TEST(KubelMachine, PacingSpacesTakenBytes)
{
    KubelMachine m({true, false});
    std::int64_t first = m.takeTime(0);
    // Asking for the time does not move the machine on, taking the byte does: the same takeTime(0)
    // gives one wire time before and two after.
    m.take(0, first);
    EXPECT_EQ(first, kWire);
    EXPECT_EQ(m.takeTime(0), 2 * kWire); // a burst is taken one wire time apart
    KubelMachine unpaced;
    EXPECT_EQ(unpaced.takeTime(500), 500);
}

TEST(KubelMachine, OutputChangesAreReported)
{
    KubelMachine m;
    // The outputs are the upper four bits: 0x5F gives 5, 0xFF gives 15. The repeated 0x5F raises
    // no event and the final 0 leaves 15 standing, so two events remain.
    exchange(m, {11, 0x5F, 11, 0x5F, 11, 0xFF, 11, 0}, 0); // repeat, change, resync zero
    auto events = m.takeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].outputs, 5);
    EXPECT_EQ(events[1].outputs, 15);
    EXPECT_EQ(m.outputs(), 15);
    EXPECT_EQ(formatOutputs(5), "Ausgänge 0101 5");
}

TEST(KubelMachine, DownloadRequestsEveryCellAndOneMoreBeforeTheClose)
{
    KubelMachine m;
    EXPECT_EQ(exchange(m, {0, 0, 5}, 0).size(), 1u); // the first request
    // With the request above this makes four for three cells; the last one is answered by the
    // close instead of a cell.
    for (std::uint8_t cell : {0x02, 0x03, 0xAB}) EXPECT_EQ(exchange(m, {1, cell}, 0).size(), 1u);
    EXPECT_TRUE(m.transferOpen());
    EXPECT_TRUE(exchange(m, {0, 6}, 0).empty());
    EXPECT_FALSE(m.transferOpen());
    auto events = m.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DeviceEvent::Kind::DownloadClosed);
    EXPECT_EQ(events[0].image, (std::vector<std::uint8_t>{0x02, 0x03, 0xAB}));
    EXPECT_EQ(formatImage(events[0]), "Download 3 Bytes\n0000: 02 03 AB\n");
}

TEST(KubelMachine, DownloadEdgeCases)
{
    // The byte after each 1 is the cell, so this reads as 5, cell 0, cell 6, then the close 0, 6.
    KubelMachine m;
    // A cell byte 00 or 06 is data, not a marker.
    exchange(m, {5, 1, 0, 1, 6, 0, 6}, 0);
    // Fetching also empties the list; the later counts of one depend on it.
    auto events = m.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].image, (std::vector<std::uint8_t>{0, 6}));
    // An abandoned transfer ends when the instrument protocol starts.
    exchange(m, {5, 1, 0x11}, 0);
    // 12 gets its normal answer although a transfer was open; with no digital input set only the
    // lower four bits are on.
    EXPECT_EQ(bytesOf(exchange(m, {12}, 0)), std::vector<std::uint8_t>{0x0F});
    events = m.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DeviceEvent::Kind::DownloadAborted);
    // Losing the client aborts it as well.
    exchange(m, {5}, 0);
    m.linkLost();
    EXPECT_FALSE(m.transferOpen());
    EXPECT_EQ(m.takeEvents().size(), 1u);

    // One byte more than a row of 16 holds, to show the second row and its hexadecimal offset
    // 0010.
    std::vector<std::uint8_t> image(17);
    image[16] = 0xFE;
    EXPECT_EQ(formatImage({DeviceEvent::Kind::DownloadClosed, 0, image}),
              "Download 17 Bytes\n0000: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n0010: FE\n");
}

TEST(KubelMachine, SilentNeverAnswers)
{
    KubelMachine m({false, true});
    EXPECT_TRUE(exchange(m, {12, 13, 7, 1, 5, 1, 9, 0, 6}, 0).empty());
    exchange(m, {11, 0x3F}, 0);
    EXPECT_EQ(m.outputs(), 3); // it still switches; it only never talks
}

TEST(KubelMachine, SineWaves)
{
    KubelMachine m;
    m.inputs().sine = true;
    // At time 0 the sine is 0 and the cosine 1: 127 * 0 + 127 = 127 and 127 * 1 + 127 = 254.
    EXPECT_EQ(m.analogValue(1, 0), 127);
    EXPECT_EQ(m.analogValue(2, 0), 254);
    const std::int64_t t = 7'300'000; // 7.3 s
    EXPECT_EQ(m.analogValue(1, t), m.analogValue(4, t));
    EXPECT_EQ(m.analogValue(2, t), m.analogValue(3, t));
    // The two curves differ slightly in frequency, 0.025 against 0.026. The int cast cuts off the
    // fraction: about 242.7 becomes 242 here, and 173.9 becomes 173 for the cosine.
    EXPECT_EQ(m.analogValue(1, t), int(127.0 * std::sin(6.283 * 0.025 * 7.3) + 127.0));
    EXPECT_EQ(m.analogValue(2, t), int(127.0 * std::cos(0.026 * 6.283 * 7.3) + 127.0));
}

TEST(ConsoleCommands, ChangeInputsAndAcknowledge)
{
    KubelMachine m;
    const struct {
        const char* line;
        const char* reply;
    } cases[] = {
        {"a 120", "A 120"},
        {"D 0x10", "D 16"},
        {"inputs 0b0101", "Eingänge 0101 5"},
        {"start 1", "StartTaster gedrückt"},
        {"sine on", "Kurven ein"},
        {"b 9", "B 9 (gilt erst nach \"sine off\"; bis dahin laufen die Kurven)"},
        {"sine off", "Kurven aus"},
        {"a 256", "Fehler: Wert 0 bis 255 erwartet: \"a 256\""},
        {"inputs 16", "Fehler: Wert 0 bis 15 erwartet: \"inputs 16\""},
    };
    // Run in order on one machine: the note in the answer to "b 9" appears because "sine on" came
    // before it.
    for (const auto& c : cases) EXPECT_EQ(runConsoleCommand(c.line, m, 0).text, c.reply);
    // Still 120 and not changed by the refused "a 256"; likewise digital stays 5 after "inputs
    // 16".
    EXPECT_EQ(m.inputs().analog[0], 120);
    EXPECT_EQ(m.inputs().analog[3], 16);
    EXPECT_EQ(m.inputs().digital, 5);
    EXPECT_TRUE(m.inputs().startPressed);
    // No output command has reached this machine, so its outputs show as dashes and not as 0000.
    EXPECT_EQ(runConsoleCommand("status", m, 0).text,
              "Zustand: A=120 B=9 C=0 D=16 Eingänge=0101 StartTaster=gedrückt Kurven=aus Ausgänge=----");
    EXPECT_TRUE(runConsoleCommand("quit", m, 0).quit);
    // rfind() from position 0 tests the beginning only, so the rest of the message may change.
    EXPECT_EQ(runConsoleCommand("hallo", m, 0).text.rfind("Fehler: unbekannter Befehl", 0), 0u);
}

} // namespace
