#include "tovk/measurement/link_budget.h"

#include <cmath>

namespace tovk {

int readingCharacters(int input)
{
    return input == kInputE ? 2 : 3;
}

LinkBudget linkBudget(const std::vector<int>& inputs)
{
    int characters = 0;
    for (int input : inputs) characters += readingCharacters(input);
    LinkBudget budget;
    budget.sampleMs = characters * kCharacterMs;
    // An empty input list costs 0 ms; the rate is then 0 instead of a division by zero.
    budget.samplesPerSecond = budget.sampleMs > 0 ? 1000.0 / budget.sampleMs : 0;
    return budget;
}

// The allowance keeps a value that is exact in decimal (13.75 ms, computed
// as 12 × 1.1458…) from being rounded a step away, or refused.
namespace {
constexpr double kAllowance = 1e-6;
}

double printedHighestRate(const LinkBudget& budget)
{
    return std::floor(budget.samplesPerSecond * 10 + kAllowance) / 10;
}

double printedSampleMs(const LinkBudget& budget)
{
    return std::ceil(budget.sampleMs * 100 - kAllowance) / 100;
}

bool budgetAllows(const LinkBudget& budget, double intervalMs)
{
    return intervalMs >= budget.sampleMs - kAllowance;
}

} // namespace tovk
