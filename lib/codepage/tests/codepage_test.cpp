/*
 * Tests the conversions and casing rules at the level of single bytes, single characters and whole
 * strings. Round trips over all 256 bytes show that the tables agree with their reverse searches,
 * and fixed examples pin down which character belongs to which byte, since a consistently wrong
 * table would still survive a round trip. Malformed input is checked both through the string
 * conversions and directly on the decoder, using the shared table of bad sequences.
 */
#include "codepage/codepage.h"
#include "codepage/tests/malformed_utf8.h"

#include <gtest/gtest.h>

#include <set>

using namespace kubel::codepage;

namespace {

TEST(Codepage, EveryByteSurvivesTheRoundTrip)
{
    std::set<char32_t> seen1252, seen437;
    std::string all;
    // An int counter, because an unsigned char would wrap from 255 to 0 and the loop would never
    // end.
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<unsigned char>(b);
        all += char(byte);
        EXPECT_EQ(unicodeToWindows1252(windows1252ToUnicode(byte)), byte) << b;
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(byte)), byte) << b;
        seen1252.insert(windows1252ToUnicode(byte));
        seen437.insert(cp437ToUnicode(byte));
    }
    // 256 distinct characters mean that no two bytes share one, without which the reverse search
    // could not be exact.
    EXPECT_EQ(seen1252.size(), 256u);
    EXPECT_EQ(seen437.size(), 256u);
    EXPECT_EQ(utf8ToWindows1252(windows1252ToUtf8(all)), all);
    EXPECT_EQ(utf8ToCp437(cp437ToUtf8(all)), all);
}

TEST(Codepage, KnownCharacters)
{
    const struct {
        const char* utf8;
        int windows1252; // -1: not in the set
        int cp437;
    } cases[] = {
        {"ä", 0xE4, 0x84}, {"ö", 0xF6, 0x94},        {"ü", 0xFC, 0x81}, {"ß", 0xDF, 0xE1}, {"Ä", 0xC4, 0x8E},
        {"Ö", 0xD6, 0x99}, {"Ü", 0xDC, 0x9A},        {"é", 0xE9, 0x82}, {"€", 0x80, -1},   {"“", 0x93, -1},
        {"”", 0x94, -1},   {"═", -1, 0xCD},          {"║", -1, 0xBA},   {"╔", -1, 0xC9},   {"╝", -1, 0xBC},
        {"─", -1, 0xC4},   {"█", -1, 0xDB},          {"☺", -1, 0x01},   {"▼", -1, 0x1F},   {"⌂", -1, 0x7F},
        {"•", 0x95, 0x07}, {"\xC2\xA0", 0xA0, 0xFF},
    };
    for (const auto& c : cases) {
        // A -1 row expects the default replacement. The way back is then skipped below, as "?"
        // would only return as "?".
        std::string one1252 = c.windows1252 < 0 ? "?" : std::string(1, char(c.windows1252));
        std::string one437 = c.cp437 < 0 ? "?" : std::string(1, char(c.cp437));
        EXPECT_EQ(utf8ToWindows1252(c.utf8), one1252) << c.utf8;
        EXPECT_EQ(utf8ToCp437(c.utf8), one437) << c.utf8;
        if (c.windows1252 >= 0) {
            EXPECT_EQ(windows1252ToUtf8(one1252), c.utf8);
        }
        if (c.cp437 >= 0) {
            EXPECT_EQ(cp437ToUtf8(one437), c.utf8);
        }
    }
}

TEST(Codepage, SpecialPlaces)
{
    EXPECT_EQ(cp437ToUnicode(0x00), U'\0');
    EXPECT_EQ(cp437ToUnicode(0x41), U'A');
    for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) // unassigned: C1 controls
        EXPECT_EQ(windows1252ToUnicode(b), char32_t(b));
    EXPECT_EQ(unicodeToCp437(U'\t'), 0x09); // controls from outside keep their bytes
    EXPECT_EQ(unicodeToCp437(U'\n'), 0x0A);
    EXPECT_FALSE(unicodeToWindows1252(U'\u0080').has_value()); // € sits there
    EXPECT_FALSE(unicodeToCp437(U'€').has_value());
}

TEST(Codepage, MalformedUtf8BecomesReplacement)
{
    // Malformed input yields one replacement per byte, while a valid character outside the set
    // yields a single one, whatever its length. Passing '#' also shows that the argument is used
    // instead of the default.
    const struct {
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"a\xFF"
         "b",
         "a#b"},
        {"\xC3", "#"},                // cut short
        {"\xC3(", "#("},              // continuation missing
        {"\xC0\x80", "##"},           // overlong NUL
        {"\xED\xA0\x80", "###"},      // surrogate
        {"\xF4\x90\x80\x80", "####"}, // beyond U+10FFFF
        {"\xF0\x9F\x98\x80", "#"},    // valid, but in neither set
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToWindows1252(c.utf8, '#'), c.expected);
        EXPECT_EQ(utf8ToCp437(c.utf8, '#'), c.expected);
    }
}

} // namespace

TEST(Codepage, EveryByteOfMalformedUtf8IsRefusedOnItsOwn)
{
    for (const auto& c : kMalformedUtf8) {
        const std::string bytes = c.bytes;
        // `count` is the number of refusals so far, so the check on `pos` proves that each one
        // consumed exactly one byte.
        for (std::size_t pos = 0, count = 0; pos < bytes.size(); ++count) {
            EXPECT_EQ(nextUtf8(bytes, pos), std::nullopt) << c.what;
            EXPECT_EQ(pos, count + 1) << c.what;
        }
        EXPECT_EQ(utf8ToWindows1252(bytes, '#'), std::string(c.length(), '#')) << c.what;
    }
}

TEST(Codepage, UpperCasingKeepsUmlautsAndSharpS)
{
    struct Case {
        const char* utf8;
        const char* upper;
    } const cases[] = {
        {"Ampelübung.tvk", "AMPELÜBUNG.TVK"},
        {"straße", "STRAßE"}, // no capital ß in the code page: the name keeps its length
        {"äöü àéþ ÷", "ÄÖÜ ÀÉÞ ÷"},
        {"šœžÿ", "ŠŒŽŸ"},
        {"µ 12 €", "µ 12 €"},
        {"я", "я"}, // outside the code page: kept
    };
    for (const Case& c : cases) EXPECT_EQ(windows1252UpperUtf8(c.utf8), c.upper) << c.utf8;
    // The byte version directly: E4 moves down to C4, DF has no capital here and stays, and FF
    // takes its special place at 9F.
    EXPECT_EQ(windows1252Upper(std::string_view("\xe4\xdf\xff", 3)), std::string("\xc4\xdf\x9f", 3));
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(windows1252UpperUtf8("a\xff"
                                   "b"),
              "A\xff"
              "B"); // malformed byte kept
}

TEST(Codepage, AsciiCasingTouchesOnlyTheLettersAToZ)
{
    // The characters @ [ ` { are the direct neighbours of A, Z, a and z, so a range that is off by
    // one would change them.
    EXPECT_EQ(asciiUpper("com3 az@[`{"), "COM3 AZ@[`{");
    EXPECT_EQ(asciiLower("COM3 AZ@[`{"), "com3 az@[`{");
    EXPECT_EQ(asciiUpper("übung"), "üBUNG"); // UTF-8 bytes stay intact
    EXPECT_EQ(asciiLower("ÜBUNG"), "Übung");
    // In Windows-1252 these bytes are small letters with capitals of their own, yet the ASCII rule
    // must leave them alone. The next check does the same for two capitals.
    EXPECT_EQ(asciiUpper(std::string_view("\xe4\xff", 2)), std::string("\xe4\xff", 2));
    EXPECT_EQ(asciiLower(std::string_view("\xc4\x9f", 2)), std::string("\xc4\x9f", 2));
    EXPECT_EQ(asciiUpper('q'), 'Q');
    EXPECT_EQ(asciiLower('Q'), 'q');
}
