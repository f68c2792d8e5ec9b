// The port layer against kubel-sim, the way the instrument program talks:
// empty the receive queue right after sending, then wait for the reply.
#include "kubel_sim_client.h"
#include "serial/serial_port.h"

#include <gtest/gtest.h>

namespace {

TEST(SimExchange, ReplySurvivesTheFlushBeforeReceive)
{
    kubel::sim::SimProcess sim;
    ASSERT_TRUE(sim.start(KUBEL_BIN_DIR "/kubel-sim", {"--a", "200", "--inputs", "3"}));
    auto port = kubel::serial::makeSystemSerialPort();
    ASSERT_TRUE(port->open(sim.devicePath(), kubel::serial::LineSettings{})) << port->errorText();
    for (int i = 0; i < 10; ++i) {
        port->flushOutput();
        ASSERT_TRUE(port->writeByte(12, 20));
        port->flushInput();
        EXPECT_EQ(port->readByte(20), 0x3F) << i;
        port->flushOutput();
        ASSERT_TRUE(port->writeByte(7, 20));
        ASSERT_TRUE(port->writeByte(1, 20));
        port->flushInput();
        EXPECT_EQ(port->readByte(20), 200) << i;
    }
}

} // namespace
