/*
 * Fixes the number conversions of the compiler by example: bytes to and from two hexadecimal
 * digits, value words of the language, and the 16-bit conversion for terminal input. The first two
 * report through an error variable that the tests reset between failures; the last returns an
 * empty optional.
 */
#include "korvel/compiler/compiler_state.h"
#include "korvel/compiler/hex_text.h"
#include "korvel/compiler/value_parser.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(HexText, WritesTwoUpperCaseDigitsAndRejectsOtherValues)
{
    int err = 0;
    EXPECT_EQ(hexText(0, err), "00");
    EXPECT_EQ(hexText(171, err), "AB");
    EXPECT_EQ(hexText(255, err), "FF");
    EXPECT_EQ(err, 0);
    EXPECT_EQ(hexText(256, err), "00");
    EXPECT_EQ(err, error::kBadValue);
    err = 0;
    hexText(-1, err);
    EXPECT_EQ(err, error::kBadValue);
}

TEST(ParseHexText, ReadsDigitsAndFlagsOthersButStillComputes)
{
    int err = 0;
    EXPECT_EQ(parseHexText("1F", err), 31);
    EXPECT_EQ(parseHexText("A0", err), 160);
    EXPECT_EQ(err, 0);
    // 'G' is 71, so it counts as 16, one more than 'F'; the result is still computed although the
    // error is set.
    EXPECT_EQ(parseHexText("0G", err), 16); // 'G' - 48 - 7
    EXPECT_EQ(err, error::kBadValue);
    err = 0;
    parseHexText("a0", err); // lower case is not a digit here
    EXPECT_EQ(err, error::kBadValue);
    err = 0;
    parseHexText("F", err);
    EXPECT_EQ(err, error::kBadValue);
}

struct ValueCase {
    const char* word;
    int value;
    int error;
};

TEST(ParseValue, DecidesByTheLastCharacter)
{
    // The last character picks the rule: "$1A" fails because it ends in A, while "$19" ends in a
    // digit and gives 25. "A5" and "B" read as 0 without an error.
    const ValueCase cases[] = {
        {"12", 12, 0},  {"0CH", 12, 0}, {"CH", 12, 0}, {"1100B", 12, 0},    {"IIOOB", 12, 0}, {"300", 300, 0},
        {"$1A", 0, 7},  {"$19", 25, 0}, {"-5", -5, 0}, {"A5", 0, 0},        {"123H", 0, 7},   {"H", 0, 7},
        {"0GH", 16, 7}, {"12XB", 0, 7}, {"ABC", 0, 7}, {"99999", 99999, 0}, {"B", 0, 0},
    };
    for (const auto& c : cases) {
        int err = 0;
        const int value = parseValue(c.word, err);
        EXPECT_EQ(err, c.error) << c.word;
        // With an expected error the value column is not compared.
        if (c.error == 0) {
            EXPECT_EQ(value, c.value) << c.word;
        }
    }
}

TEST(ParseInteger16, ConvertsAsTheTerminalReadsItsLine)
{
    EXPECT_EQ(parseInteger16("65"), 65);
    EXPECT_EQ(parseInteger16("  $41"), 65);
    EXPECT_EQ(parseInteger16("-1"), -1);
    EXPECT_EQ(parseInteger16("+7"), 7);
    // Four hexadecimal digits are a bit pattern: 65535 - 65536 = -1.
    EXPECT_EQ(parseInteger16("$FFFF"), -1);
    EXPECT_EQ(parseInteger16("-32768"), -32768);
    EXPECT_EQ(parseInteger16("32768"), std::nullopt);
    EXPECT_EQ(parseInteger16("A"), std::nullopt);
    EXPECT_EQ(parseInteger16(""), std::nullopt);
    EXPECT_EQ(parseInteger16("6 5"), std::nullopt);
    EXPECT_EQ(parseInteger16("65\b"), std::nullopt);
}

} // namespace
} // namespace korvel
