/*
 * Converts between byte values and two-digit hexadecimal text. Both directions set the caller's
 * error code on bad input and leave it alone otherwise, so an earlier error survives.
 */
#include "korvel/compiler/hex_text.h"

#include "korvel/compiler/compiler_state.h"

namespace korvel {

std::string hexText(int value, int& errorCode)
{
    if (value < 0 || value > 255) {
        errorCode = error::kBadValue;
        return "00";
    }
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[value / 16], digits[value % 16]};
}

namespace {
int hexDigit(unsigned char c, int& errorCode)
{
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) errorCode = error::kBadValue;
    int v = int(c) - 48;
    // Seven codes lie between '9' and 'A': 'A' is 65, and 65 - 48 - 7 = 10.
    if (c > 64) v -= 7;
    return v;
}
} // namespace

int parseHexText(std::string_view text, int& errorCode)
{
    const unsigned char first = text.size() > 0 ? static_cast<unsigned char>(text[0]) : 0;
    // "3" alone gives 48 + (0 - 48) = 0, with error 7.
    const unsigned char second = text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0;
    const int high = hexDigit(first, errorCode);
    const int low = hexDigit(second, errorCode);
    return 16 * high + low;
}

} // namespace korvel
