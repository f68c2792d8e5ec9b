#include "tovk/program/operand.h"

#include "tovk/program/keyword_match.h"
#include "tovk/program/keywords.h"
#include "tovk/program/pattern_scan.h"

namespace tovk {

namespace {

std::string_view operandWord(std::string_view text, std::size_t from)
{
    if (from >= text.size()) return {};
    auto rest = text.substr(from);
    std::size_t start = 0;
    while (start < rest.size() && isWhiteSpace(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !isWhiteSpace(rest[end])) ++end;
    return rest.substr(start, end - start);
}

std::optional<int> keywordValue(std::string_view operand, OperandValues& values)
{
    const auto is = [operand](std::string_view word) {
        return startsWithKeyword(operand, word, word.size(), LetterCase::Either);
    };
    if (is(keyword::kZahl)) return values.zahl();
    if (is(keyword::kAEingang)) return values.analogInput(1);
    if (is(keyword::kBEingang)) return values.analogInput(2);
    if (is(keyword::kCEingang)) return values.analogInput(3);
    if (is(keyword::kDEingang)) return values.analogInput(4);
    if (is(keyword::kZufallswert)) return values.randomValue() % 256;
    if (is(keyword::kEingaenge)) return values.digitalInputs();
    return std::nullopt;
}

// Numbers are kept whole so that comparisons and divisions see their true
// size; only where an 8-bit result is stored is a number taken modulo 256.
// A number too long for an int is folded to one that is as far above every
// reading and has the same remainder modulo 256 (kFoldBase is a multiple
// of 256), which keeps every comparison, quotient and 8-bit result exact.
constexpr int kFoldBase = 65536;
static_assert(kLargestNumberOperand == 2 * kFoldBase - 1);

std::optional<int> leadingNumber(std::string_view operand)
{
    if (operand.empty() || operand.front() < '0' || operand.front() > '9') return std::nullopt;
    int value = 0;
    for (const char c : operand) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > kLargestNumberOperand) value = kFoldBase + value % 256;
    }
    return value;
}

} // namespace

std::string_view locateOperand(std::string_view text, char op)
{
    const auto at = op == '-' ? text.find(op) : text.rfind(op);
    if (at == std::string_view::npos) return {};
    return operandWord(text, at + 1);
}

std::string_view locateOperandAfterLastEquals(std::string_view text)
{
    return locateOperand(text, '=');
}

bool isBitPattern(std::string_view operand)
{
    return operand.find_first_not_of("IOXT") == std::string_view::npos;
}

int applyBitPattern(std::string_view pattern, int base)
{
    int value = base;
    int bit = 0;
    for (auto it = pattern.rbegin(); it != pattern.rend() && bit < 8; ++it, ++bit) {
        const int mask = 1 << bit;
        switch (*it) {
        case 'I': value |= mask; break;
        case 'O': value &= ~mask; break;
        case 'T': value ^= mask; break;
        default: break;
        }
    }
    return ((value % 256) + 256) % 256;
}

std::optional<int> evaluateOperand(std::string_view operand, int base, OperandValues& values)
{
    if (isBitPattern(operand)) return applyBitPattern(operand, base);
    if (auto value = keywordValue(operand, values)) return value;
    return leadingNumber(operand);
}

} // namespace tovk
