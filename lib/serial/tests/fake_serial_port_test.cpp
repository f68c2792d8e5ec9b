/*
 * Pins down the timing and bookkeeping of the fake port. The fixture opens the port with its clock
 * at 1000, so a later clock value shows exactly how many milliseconds the calls have spent. The
 * refused open is tested outside the fixture, whose set-up insists on a successful one.
 */
#include "serial/fake_serial_port.h"

#include <gtest/gtest.h>

using kubel::ManualClock;
using kubel::serial::FakeSerialPort;
using kubel::serial::LineSettings;

namespace {

class FakePort : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(port.open("/dev/ttyS0", LineSettings{})); }
    // Declared before the port, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    ManualClock clock{1000};
    FakeSerialPort port{clock};
};

TEST_F(FakePort, ReadWaitsForAReplyOnItsWayWithinTheTimeout)
{
    port.queueReply(0x42, 5);
    // Asking does not move the clock, so the reply due at 1005 is still on its way.
    EXPECT_FALSE(port.byteAvailable());
    EXPECT_EQ(port.readByte(20), 0x42);
    // The read ends when the reply arrives, not at 1020 when its time-out would.
    EXPECT_EQ(clock.milliseconds(), 1005u);
}

TEST_F(FakePort, ReadTimeoutSpendsTheWholeTime)
{
    // Due at 1030, while the first read gives up at 1020.
    port.queueReply(0x42, 30); // too late for this read
    EXPECT_EQ(port.readByte(20), std::nullopt);
    EXPECT_EQ(clock.milliseconds(), 1020u);
    EXPECT_EQ(port.readByte(20), 0x42); // arrives 10 ms into the next one
    EXPECT_EQ(clock.milliseconds(), 1030u);
    EXPECT_EQ(port.readByte(0), std::nullopt);
    EXPECT_EQ(clock.milliseconds(), 1030u);
}

TEST_F(FakePort, FlushInputDropsOnlyArrivedReplies)
{
    port.queueReply(1);
    // Due at 1003, so the flush at 1000 leaves it, while the reply queued without delay is already
    // due and goes.
    port.queueReply(2, 3);
    port.flushInput();
    EXPECT_EQ(port.inputFlushes(), 1);
    EXPECT_EQ(port.readByte(10), 2);
}

TEST_F(FakePort, RepliesComeInArrivalOrder)
{
    // Due at 1010, behind the two replies due at 1002 although queued first.
    port.queueReply(1, 10);
    port.queueReply(2, 2);
    port.queueReply(3, 2);
    EXPECT_EQ(port.readByte(20), 2);
    EXPECT_EQ(port.readByte(20), 3);
    EXPECT_EQ(port.readByte(20), 1);
}

TEST_F(FakePort, ResponderAnswersWrites)
{
    port.setResponder([](std::uint8_t byte, FakeSerialPort& p) {
        if (byte == 12) p.queueReply(0xA5, 2);
    });
    EXPECT_TRUE(port.writeByte(12, 20));
    // The responder ignores 0, so this write adds no reply and the last read finds the queue
    // empty.
    EXPECT_TRUE(port.writeByte(0, 20));
    EXPECT_EQ(port.written(), (std::vector<std::uint8_t>{12, 0}));
    EXPECT_EQ(port.readByte(20), 0xA5);
    EXPECT_EQ(port.readByte(0), std::nullopt);
}

TEST_F(FakePort, UnwritablePortFailsAfterTheTimeout)
{
    port.setWritable(false);
    EXPECT_FALSE(port.writeByte(7, 20));
    EXPECT_EQ(clock.milliseconds(), 1020u);
    // A byte that was not taken must not appear in the record.
    EXPECT_TRUE(port.written().empty());
}

TEST(FakePortOpen, RecordsAttemptsAndRefusesWhenNotOpenable)
{
    ManualClock clock;
    FakeSerialPort port{clock};
    port.setOpenable(false);
    LineSettings settings;
    settings.dtr = true;
    EXPECT_FALSE(port.open("/dev/ttyS3", settings));
    EXPECT_FALSE(port.isOpen());
    // Path and settings are recorded even though the open was refused.
    EXPECT_EQ(port.openedPath(), "/dev/ttyS3");
    EXPECT_TRUE(port.openedSettings().dtr);
    EXPECT_FALSE(port.writeByte(1, 20));
    EXPECT_EQ(port.readByte(20), std::nullopt);
    port.setOpenable(true);
    EXPECT_TRUE(port.open("/dev/ttyS3", settings));
    port.close();
    // The refused attempt counts too.
    EXPECT_EQ(port.openCount(), 2);
    EXPECT_EQ(port.closeCount(), 1);
    EXPECT_FALSE(port.isOpen());
}

} // namespace
