/*
 * Evaluates arbitrary text as an operand, once whole and once for each way of locating an operand
 * in it, against fixed input values. A result must lie between 0 and the largest number operand.
 */
#include "tovk/program/operand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class Values final : public tovk::OperandValues {
public:
    int zahl() override { return 200; }
    // Gives each channel its own value: 60 for channel 1, 240 for channel 4.
    int analogInput(int channel) override { return channel * 60; }
    int randomValue() override { return 32767; }
    int digitalInputs() override { return 254; }
};

} // namespace

// First byte: the base value; second: the operator; the rest: the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const int base = data[0];
    const char op = static_cast<char>(data[1]);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    Values values;
    for (const auto operand :
         {std::string_view(text), tovk::locateOperand(text, op), tovk::locateOperandAfterLastEquals(text)}) {
        const auto value = tovk::evaluateOperand(operand, base, values);
        // No value is a valid outcome; only a value that is present has to keep the range.
        if (value && (*value < 0 || *value > tovk::kLargestNumberOperand)) std::abort();
    }
    return 0;
}
