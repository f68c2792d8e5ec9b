/*
 * Turns number text into integers. parseInteger and parseInteger16 share one splitter for blanks,
 * sign and $, and return nothing when a character is no digit of the base. parseValue instead
 * picks the notation from the last character of the word and returns a plain int; its hex and
 * binary branches report a bad word through errorCode. Long digit strings saturate instead of
 * overflowing.
 */
#include "korvel/compiler/value_parser.h"

#include "korvel/compiler/compiler_state.h"
#include "korvel/compiler/hex_text.h"

#include <algorithm>
#include <cstdint>

namespace korvel {

namespace {
// Far outside any byte, and still an int.
constexpr std::int64_t kValueBound = std::int64_t(1) << 30;
// 64 bits on every platform: long has only 32 on Windows.
constexpr std::int64_t kSaturation = std::int64_t(1) << 40;

int digitValue(char c, int base)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    return v < base ? v : -1;
}

struct Digits {
    bool negative = false;
    bool hex = false;
    std::string_view digits;
};

// The order is fixed: blanks, one sign, $, digits. So -$1F passes, while $-1F and a trailing blank
// are refused. The digits returned are a view into text.
std::optional<Digits> splitNumber(std::string_view text)
{
    std::size_t p = 0;
    while (p < text.size() && text[p] == ' ') ++p;
    Digits d;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) d.negative = text[p++] == '-';
    if (p < text.size() && text[p] == '$') {
        d.hex = true;
        ++p;
    }
    d.digits = text.substr(p);
    if (d.digits.empty()) return std::nullopt;
    for (char c : d.digits)
        if (digitValue(c, d.hex ? 16 : 10) < 0) return std::nullopt;
    return d;
}

// Expects digits already checked, since a -1 from digitValue would be added in. The cap at each
// step keeps v * base within 64 bits.
std::int64_t accumulate(std::string_view digits, int base)
{
    std::int64_t v = 0;
    for (char c : digits) v = std::min(kSaturation, v * base + digitValue(c, base));
    return v;
}
} // namespace

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    const auto d = splitNumber(text);
    if (!d) return std::nullopt;
    const std::int64_t v = accumulate(d->digits, d->hex ? 16 : 10);
    return d->negative ? -v : v;
}

std::optional<int> parseInteger16(std::string_view text)
{
    const auto d = splitNumber(text);
    if (!d) return std::nullopt;
    std::int64_t v = 0;
    if (d->hex) {
        if (d->digits.size() > 4) return std::nullopt;
        v = accumulate(d->digits, 16);
        // Four hex digits wrap as two's complement: $FFFF is 65535 - 65536 = -1.
        if (v > 32767) v -= 65536;
    } else {
        v = accumulate(d->digits, 10);
        // 32768 passes only with a minus, as -32768 is the lowest 16-bit value.
        if (v > 32768 || (v == 32768 && !d->negative)) return std::nullopt;
    }
    return int(d->negative ? -v : v);
}

namespace {
int parseHexWord(std::string_view word, int& errorCode)
{
    std::string_view digits = word.substr(0, word.size() - 1);
    if (word.size() > 3 || digits.empty()) {
        errorCode = error::kBadValue;
        return 0;
    }
    std::string pair(digits);
    // 5H becomes 05, so parseHexText gets two characters.
    if (pair.size() == 1) pair.insert(0, 1, '0');
    return parseHexText(pair, errorCode);
}

int parseBinaryWord(std::string_view word, int& errorCode)
{
    std::int64_t value = 0;
    std::int64_t weight = 1;
    // Runs from the right, skipping the closing B: 1O1B gives 1 + 4 = 5. A wrong character sets
    // the error but still takes up a place.
    for (std::size_t i = word.size() - 1; i > 0; --i) {
        const char c = word[i - 1];
        if (c == '1' || c == 'I')
            value += weight;
        else if (c != '0' && c != 'O')
            errorCode = error::kBadValue;
        weight = std::min(kSaturation, weight * 2);
        value = std::min(kSaturation, value);
    }
    return int(std::min<std::int64_t>(value, kValueBound));
}
} // namespace

int parseValue(std::string_view word, int& errorCode)
{
    if (word.empty()) {
        errorCode = error::kBadValue;
        return 0;
    }
    const char last = word.back();
    if (last >= '0' && last <= '9') {
        const auto v = parseInteger(word);
        if (!v) return 0;
        // Clamped before the cast, because a saturated 2^40 does not fit an int.
        return int(std::clamp<std::int64_t>(*v, -kValueBound, kValueBound));
    }
    if (last == 'H') return parseHexWord(word, errorCode);
    if (last == 'B') return parseBinaryWord(word, errorCode);
    errorCode = error::kBadValue;
    return 0;
}

} // namespace korvel
