/*
 * Takes items off the front of a string view, each success shortening rest_ for the next item. A
 * failing item gives false or nullopt but may already have consumed blanks or an equals sign, so
 * trying another pattern needs a fresh scan. Words are returned as views into the scanned text,
 * which must outlive them.
 */
#include "tovk/program/pattern_scan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace tovk {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool isWhiteSpace(char c)
{
    // A fixed list instead of std::isspace keeps the result independent of the locale and of
    // negative char values.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool PatternScan::literal(std::string_view word)
{
    if (rest_.substr(0, word.size()) != word) return false;
    rest_.remove_prefix(word.size());
    return true;
}

void PatternScan::blanks()
{
    while (!rest_.empty() && isWhiteSpace(rest_.front())) rest_.remove_prefix(1);
}

std::optional<char> PatternScan::character()
{
    if (rest_.empty()) return std::nullopt;
    const char c = rest_.front();
    rest_.remove_prefix(1);
    return c;
}

std::optional<char> PatternScan::characterAfterBlanks()
{
    blanks();
    return character();
}

std::optional<char> PatternScan::characterAfterEquals()
{
    blanks();
    if (!literal("=")) return std::nullopt;
    return characterAfterBlanks();
}

std::optional<std::string_view> PatternScan::word()
{
    blanks();
    std::size_t length = 0;
    while (length < rest_.size() && !isWhiteSpace(rest_[length])) ++length;
    if (length == 0) return std::nullopt;
    const auto found = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return found;
}

// Decimal only: sign, digits, point, digits, exponent. Words such as "inf"
// or "nan" and hexadecimal forms are no numbers in a program line.
std::optional<double> PatternScan::number()
{
    blanks();
    std::size_t i = 0;
    if (i < rest_.size() && (rest_[i] == '+' || rest_[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < rest_.size() && isDigit(rest_[i])) {
        ++i;
        ++digits;
    }
    if (i < rest_.size() && rest_[i] == '.') {
        ++i;
        while (i < rest_.size() && isDigit(rest_[i])) {
            ++i;
            ++digits;
        }
    }
    // Accepts "5", "5." and ".5", but not a lone sign or point.
    if (digits == 0) return std::nullopt;
    if (i < rest_.size() && (rest_[i] == 'e' || rest_[i] == 'E')) {
        // The exponent counts only with a digit of its own: "2e" reads as 2 and leaves "e" in
        // rest_.
        std::size_t j = i + 1;
        if (j < rest_.size() && (rest_[j] == '+' || rest_[j] == '-')) ++j;
        if (j < rest_.size() && isDigit(rest_[j])) {
            while (j < rest_.size() && isDigit(rest_[j])) ++j;
            i = j;
        }
    }
    // strtod needs a terminating zero, which a view does not promise; the copy also limits it to
    // the characters checked above.
    const std::string text(rest_.substr(0, i));
    double value = std::strtod(text.c_str(), nullptr);
    // A number such as 1e999 overflows to infinity and becomes the largest finite double with its
    // sign.
    if (!std::isfinite(value))
        value = value < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    rest_.remove_prefix(i);
    return value;
}

std::optional<long> PatternScan::integer()
{
    blanks();
    std::size_t i = 0;
    bool negative = false;
    if (i < rest_.size() && (rest_[i] == '+' || rest_[i] == '-')) {
        negative = rest_[i] == '-';
        ++i;
    }
    if (i >= rest_.size() || !isDigit(rest_[i])) return std::nullopt;
    constexpr long kLimit = std::numeric_limits<int>::max();
    long value = 0;
    while (i < rest_.size() && isDigit(rest_[i])) {
        if (value < kLimit) value = std::min(kLimit, value * 10 + (rest_[i] - '0'));
        // Digits past the limit are still consumed, so rest_ starts behind the whole number.
        ++i;
    }
    rest_.remove_prefix(i);
    return negative ? -value : value;
}

} // namespace tovk
