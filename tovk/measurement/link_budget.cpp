/*
 * Sums the characters of all readings in a sample and derives the wire time and the sample rate
 * from that.
 */
#include "tovk/measurement/link_budget.h"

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

} // namespace tovk
