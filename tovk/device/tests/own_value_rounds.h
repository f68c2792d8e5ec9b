#pragma once

#include "tovk/device/device_link.h"

#include <gtest/gtest.h>

namespace tovk::test {

// The Kubels of the late-answer tests answer A..D with 101..104 and the
// digital inputs with 5. Reads A, B, C, D and the digital inputs `rounds`
// times, counts the readings that gave their own value and fails on any
// that gave another's (a failed reading reads as 0).
inline int readOwnValueRounds(DeviceLink& link, int rounds)
{
    int right = 0;
    for (int i = 0; i < rounds; ++i) {
        for (int channel = 1; channel <= 4; ++channel) {
            const int value = link.readAnalogInput(channel);
            EXPECT_TRUE(value == 100 + channel || value == 0) << "channel " << channel << " read " << value;
            right += value == 100 + channel;
        }
        const int digital = link.readDigitalInputs();
        EXPECT_TRUE(digital == 5 || digital == 0) << "digital inputs read " << digital;
        right += digital == 5;
    }
    return right;
}

} // namespace tovk::test
