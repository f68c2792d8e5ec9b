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

// What the budget line prints as the highest rate and as the time of a
// sample must be accepted back, for every choice of inputs; a tenth more
// is refused.
TEST(LinkBudget, ThePrintedHighestRateAndSampleTimeAreAccepted)
{
    for (unsigned chosen = 1; chosen < 32; ++chosen) {
        std::vector<int> inputs;
        for (int input = 0; input <= kInputE; ++input)
            if ((chosen >> input) & 1u) inputs.push_back(input);
        const LinkBudget budget = linkBudget(inputs);
        const double highest = printedHighestRate(budget);
        EXPECT_TRUE(budgetAllows(budget, 1000.0 / highest)) << chosen << ": " << highest;
        EXPECT_FALSE(budgetAllows(budget, 1000.0 / (highest + 0.1))) << chosen << ": " << highest;
        EXPECT_TRUE(budgetAllows(budget, printedSampleMs(budget))) << chosen;
    }
    // A,B,E: 109.09 a second is printed as 109.0, not rounded to 109.1.
    EXPECT_DOUBLE_EQ(printedHighestRate(linkBudget({0, 1, kInputE})), 109.0);
    EXPECT_DOUBLE_EQ(printedSampleMs(linkBudget({0, 1, 2, 3})), 13.75);
    EXPECT_DOUBLE_EQ(printedSampleMs(linkBudget({0, 1, 3, kInputE})), 12.61);
}
