#include "protocol/kubel_protocol.h"

#include <gtest/gtest.h>

namespace kubel::protocol {
namespace {

TEST(Protocol, ACharacterTakesElevenBitsRoundedUpToWholeMicroseconds)
{
    EXPECT_EQ(kBitsPerCharacter, 11);
    EXPECT_NEAR(kCharacterWireMs, 1.1458, 0.0001);
    EXPECT_EQ(kCharacterWireUs, 1146); // 1145.8 µs: a simulated answer is never early
}

TEST(Protocol, OutputsAndDigitalInputsSitInTheHighNibble)
{
    EXPECT_EQ(outputsByte(0x25), 95); // bits above the four outputs are ignored
    EXPECT_EQ(outputsByte(0), 15);
    EXPECT_EQ(outputsOfByte(outputsByte(9)), 9);
    EXPECT_EQ(digitalReply(0b0110), 0x6F);
    EXPECT_EQ(digitalInputsOfReply(0x6F), 0b0110);
    EXPECT_EQ(digitalInputsOfReply(0x0F), 0);
}

TEST(Protocol, SimulatedInputsFollowTwoWavesAndReadMidScaleElsewhere)
{
    EXPECT_EQ(simulatedAnalogValue(1, 0), 127);
    EXPECT_EQ(simulatedAnalogValue(2, 0), 254);
    EXPECT_EQ(simulatedAnalogValue(1, 10.0), 253); // a quarter of the sine's 40 s and a bit
    for (double seconds : {0.0, 3.7, 12.5, 100.0, 86400.0}) {
        EXPECT_EQ(simulatedAnalogValue(1, seconds), simulatedAnalogValue(4, seconds)) << seconds;
        EXPECT_EQ(simulatedAnalogValue(2, seconds), simulatedAnalogValue(3, seconds)) << seconds;
    }
    EXPECT_EQ(simulatedAnalogValue(0, 5.0), 128);
    EXPECT_EQ(simulatedAnalogValue(5, 5.0), 128);
}

} // namespace
} // namespace kubel::protocol
