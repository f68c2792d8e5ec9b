/*
 * Checks how the text of a write statement becomes output and how that output is cut into list
 * entries. StubValues supplies fixed values, so the expected strings can be worked out by hand.
 * Evaluation and validation have separate tables because an invalid text still writes the part
 * scanned before the error. The last tests cover the format suffix and the wrapping with different
 * measures of what fits.
 */
#include "tovk/interpreter/write_text.h"

#include <gtest/gtest.h>

namespace tovk {
namespace {

// Stands in for the interpreter as the source of values. Channels count from 1, so analog[0] is
// only a filler: A reads 7 and B reads 200.
class StubValues : public WriteValues {
public:
    int zahlValue = 5;
    int analog[5] = {0, 7, 200, 3, 4};
    int inputs = 0b0101;
    double seconds = 2.0;
    int reads = 0;

    int zahl() override { return zahlValue; }
    int analogInput(int channel) override
    {
        ++reads;
        return analog[channel];
    }
    int randomValue() override { return 300; } // written as 300 % 256 = 44
    int digitalInputs() override
    {
        ++reads;
        return inputs;
    }
    double stopwatchSeconds() override { return seconds; }
};

constexpr WriteFormats kStartFormats{}; // Zahl bin., Eingänge bin., A/B-Eingang dez.
constexpr WriteFormats kAllDecimal{false, false, false};

struct WriteCase {
    std::string text;
    WriteFormats formats;
    std::string result;
};

class WriteEvaluation : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteEvaluation, WritesValuesAndPieces)
{
    StubValues values;
    EXPECT_EQ(evaluateWriteText(GetParam().text, GetParam().formats, values), GetParam().result) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WriteEvaluation,
    ::testing::Values(WriteCase{"Zeit", kStartFormats, "  2.0"}, WriteCase{"A-Eingang", kStartFormats, "  7"},
                      WriteCase{"A-Eingang", {true, true, true}, "OIII"}, WriteCase{"Zahl", kStartFormats, "OIOI"},
                      WriteCase{"Zahl", kAllDecimal, "  5"}, WriteCase{"Zahl,B", kAllDecimal, "OIOI"},
                      WriteCase{"Zahl,D", kStartFormats, "  5"},
                      // Only the four lowest bits of 200 (1100 1000).
                      WriteCase{"B-Eingang,B", kStartFormats, "IOOO"},
                      WriteCase{"\"Zahl = \"Zahl", kAllDecimal, "Zahl =   5"},
                      WriteCase{"'a b'  \"c\"", kStartFormats, "a bc"},
                      WriteCase{"'x\" 'y'", kStartFormats, "xy"}, // either quote closes
                      WriteCase{"\"\"\"", kStartFormats, "\""},   // the first character belongs to the piece
                      WriteCase{"zahl ZUFALLSWERT", kAllDecimal, "  5 44"},
                      WriteCase{"Eing\xE4nge Eingang 0 Eingang 1", kStartFormats, "OIOIIO"},
                      WriteCase{"ZahlZufallswertZeit", kAllDecimal, "  5 44  2.0"},
                      WriteCase{"Zahl Zahl Zahl Zahl Zahl", kAllDecimal, "  5  5  5  5  5"},
                      // Invalid texts write what the scan produced up to where it ended.
                      WriteCase{"Zahl ?Zahl", kAllDecimal, "  5"}, WriteCase{"Zahl 'offen", kAllDecimal, "  5"},
                      WriteCase{"", kStartFormats, ""}));

struct ValidityCase {
    std::string text;
    bool valid;
};

class WriteValidation : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(WriteValidation, AcceptsOnlyTextsScannedToTheEnd)
{
    EXPECT_EQ(isValidWriteText(GetParam().text), GetParam().valid) << GetParam().text;
}

// A text of spaces is valid because the scan reaches its end, while an empty one is refused.
// "Zahl,B" fails although it can be evaluated, since the suffix is not part of what this check
// scans. Inputs are numbered 0 to 3, so 4 is refused.
INSTANTIATE_TEST_SUITE_P(Texts, WriteValidation,
                         ::testing::Values(ValidityCase{"Zeit", true},
                                           ValidityCase{"A-Eingang B-Eingang C-Eingang D-Eingang Zahl", true},
                                           ValidityCase{"'Text' Zahl", true}, ValidityCase{"'unclosed", false},
                                           ValidityCase{"\"", false}, ValidityCase{"Zahl,B", false},
                                           ValidityCase{"Eingang 4", false}, ValidityCase{"", false},
                                           ValidityCase{"   ", true}));

TEST(WriteFormatsSuffix, NeedsMoreThanThreeCharacters)
{
    EXPECT_TRUE(formatsFor("Zahl,B", kAllDecimal).zahlInBits);
    // The suffix acts on the formats as a whole: the inputs turn decimal too, although the text
    // names only Zahl.
    EXPECT_FALSE(formatsFor("Zahl,D", kStartFormats).inputsInBits);
    // "x,B" is exactly three characters long, so its ending is not taken as a suffix. In the next
    // case the lower-case letter prevents it.
    EXPECT_FALSE(formatsFor("x,B", kAllDecimal).zahlInBits);
    EXPECT_FALSE(formatsFor("Zahl,b", kAllDecimal).zahlInBits);
}

TEST(ResultWrapping, EntriesGiveTheResultExactly)
{
    const auto fitsFive = [](std::string_view t) { return t.size() <= 5; };
    // Each entry takes as many characters as fit before the next begins: 12 characters at 5 per
    // entry give 5, 5 and 2. An empty result still gives one empty entry.
    const auto entries = wrapResult("abcdefghijkl", fitsFive);
    EXPECT_EQ(entries, (std::vector<std::string>{"abcde", "fghij", "kl"}));
    EXPECT_EQ(wrapResult("abc", fitsFive), std::vector<std::string>{"abc"});
    EXPECT_EQ(wrapResult("", fitsFive), std::vector<std::string>{""});

    // Nothing fits: still one character per entry, never an endless loop.
    const auto nothingFits = [](std::string_view) { return false; };
    EXPECT_EQ(wrapResult("ab", nothingFits), (std::vector<std::string>{"a", "b"}));

    // Proportional widths: "W" is wide, "i" narrow.
    const auto width = [](std::string_view t) {
        int w = 0;
        for (char c : t) w += c == 'W' ? 3 : 1;
        return w <= 6;
    };
    // "WW" uses the full 6 and an "i" would make 7. "iiii" uses 4, and the next "W" would again
    // make 7, so it starts an entry of its own.
    EXPECT_EQ(wrapResult("WWiiiiW", width), (std::vector<std::string>{"WW", "iiii", "W"}));
}

} // namespace
} // namespace tovk
