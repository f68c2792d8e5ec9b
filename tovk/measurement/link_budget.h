#pragma once

#include "protocol/kubel_protocol.h"

#include <string>
#include <vector>

namespace tovk {

// What the line to the Kubel allows. Every character takes 11 bits at
// 9600 baud 8N2 (start bit, 8 data bits, 2 stop bits), about 1.15 ms; the
// exchanges are strictly one after the other, so a sample costs the sum of
// its readings' characters.
inline constexpr double kCharacterMs = kubel::protocol::kCharacterWireMs;

// One input of a sample: analog A..D (0..3) or the digital inputs (kInputE).
inline constexpr int kInputE = 4;

// Characters one reading of `input` puts on the line: 7, channel and the
// reply for an analog input; 12 and the reply for the digital inputs.
int readingCharacters(int input);

struct LinkBudget {
    double sampleMs = 0; // wire time of one sample of all inputs
    double samplesPerSecond = 0;
};
LinkBudget linkBudget(const std::vector<int>& inputs);

// The budget as the programs print it, rounded so that what is printed is
// accepted back: the highest rate rounded down to tenths, the duration of
// a sample up to hundredths of a millisecond.
double printedHighestRate(const LinkBudget& budget);
double printedSampleMs(const LinkBudget& budget);
// Whether samples `intervalMs` apart fit the line.
bool budgetAllows(const LinkBudget& budget, double intervalMs);

} // namespace tovk
