/*
 * Checks sample time and rate for analog inputs, the digital inputs and both together.
 */
#include "tovk/measurement/link_budget.h"

#include <gtest/gtest.h>

namespace {

using namespace tovk;

TEST(LinkBudget, ThreeCharactersPerAnalogReadingTwoForTheDigitalInputs)
{
    struct Case {
        std::vector<int> inputs;
        double sampleMs;
        double perSecond;
    } cases[] = {
        {{0}, 3.4375, 290.909},
        {{0, 1, 2, 3}, 13.75, 72.727},
        {{0, 1, 2, 3, kInputE}, 16.0417, 62.338},
        {{kInputE}, 2.2917, 436.364},
    };
    // One analog reading is 3 characters of 11 bits, 33 / 9600 s = 3.4375 ms; all five inputs make
    // 4 * 3 + 2 = 14 characters, 16.0417 ms.
    for (const Case& c : cases) {
        const LinkBudget budget = linkBudget(c.inputs);
        EXPECT_NEAR(budget.sampleMs, c.sampleMs, 1e-3);
        EXPECT_NEAR(budget.samplesPerSecond, c.perSecond, 1e-3);
    }
}

} // namespace
