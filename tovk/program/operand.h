#pragma once

#include <optional>
#include <string_view>

namespace tovk {

// Where the values of keyword operands come from; the interpreter reads
// them from the device link and its own state.
class OperandValues {
public:
    virtual ~OperandValues() = default;
    virtual int zahl() = 0;
    virtual int analogInput(int channel) = 0; // 1..4 for A..D
    virtual int randomValue() = 0;            // one draw of the generator, 0..32767
    virtual int digitalInputs() = 0;          // input 0 in bit 0
};

// The operand of a "Zahl" statement or comparison: behind the operator
// character as it stands in `text` (the first "-", otherwise the last
// occurrence, since operands such as "A-Eingang" contain "-"), behind the
// blanks after it, up to the next blank.
std::string_view locateOperand(std::string_view text, char op);

// The operand behind the last "=" (the "Ausgänge" statement).
std::string_view locateOperandAfterLastEquals(std::string_view text);

// True when every character is a pattern letter I, O, X or T (also for an
// empty operand, which therefore stands for the base value).
bool isBitPattern(std::string_view operand);

// Applies a pattern to `base`: the rightmost letter acts on bit 0. I sets,
// O clears, T inverts, X keeps. Letters beyond bit 7 vanish in the result,
// which is taken modulo 256.
int applyBitPattern(std::string_view pattern, int base);

// Operand evaluation: pattern on `base` (0..255), else a keyword
// (case-insensitive, the operand starting with it), else a leading decimal
// integer, whole: callers that store an 8-bit result take it modulo 256.
// Numbers beyond 131071 read as a number from 65536 to 65791 with the same
// remainder modulo 256. nullopt when the operand is invalid.
std::optional<int> evaluateOperand(std::string_view operand, int base, OperandValues& values);
inline constexpr int kLargestNumberOperand = 131071;

} // namespace tovk
