/*
 * Checks the text rules behind the line dialogs as plain functions, without opening a window. Most
 * tests run a table or a list of expectations that pairs what was typed with what comes back. For
 * operands and numbers a refusal is std::nullopt, while an accepted write text is an empty problem
 * text. Umlauts in the expected texts are single-byte escapes, so they must match byte for byte.
 */
#include "tovk/program/ui/dialog_rules.h"

#include <gtest/gtest.h>

namespace tovk {
namespace {

// `accepted` is the normalised text the rule returns, not just a yes: "zuf" comes back as
// "Zufallswert".
struct OperandCase {
    const char* typed;
    PatternLetters letters;
    std::optional<std::string> accepted;
};

TEST(DialogRules, OperandValidation)
{
    // Ten pattern letters are cut to eight, and 255 is the largest number. T counts as a pattern
    // letter in commands but not in conditions.
    const OperandCase cases[] = {
        {"zuf", PatternLetters::Command, "Zufallswert"},
        {"ioio", PatternLetters::Command, "IOIO"},
        {"IOIOIOIOIO", PatternLetters::Command, "IOIOIOIO"},
        {"a-e", PatternLetters::Condition, "A-Eingang"},
        {"ein", PatternLetters::Command, "Eing\xE4nge"},
        {"za", PatternLetters::Command, std::nullopt}, // too short for a keyword, no pattern letter
        {"255", PatternLetters::Command, "255"},
        {"256", PatternLetters::Command, std::nullopt},
        {"TTTT", PatternLetters::Command, "TTTT"},
        {"TTTT", PatternLetters::Condition, std::nullopt},
        {"", PatternLetters::Command, std::nullopt},
        {"-5", PatternLetters::Command, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(validateOperand(c.typed, c.letters), c.accepted) << c.typed;
}

// The write dialog's hint names what is actually wrong.
TEST(DialogRules, WriteTextProblemSaysWhatIsWrong)
{
    const std::pair<const char*, const char*> cases[] = {
        {"'A = ' A-Eingang", ""},
        {"Zahl Eingang 3", ""},
        {"", "Bitte einen Text oder einen Wert angeben."},
        {"'Wert = ", "Ein Anf\xFChrungszeichen ' ist nicht geschlossen."},
        {"Zahl \"Wert", "Ein Anf\xFChrungszeichen \" ist nicht geschlossen."},
        {"Zahl,B", ",B geh\xF6rt nicht in den Text: das Format wird darunter gew\xE4hlt."},
        {"Eingang 4", "Eingang 4 gibt es nicht: die Eing\xE4nge hei\xDF"
                      "en Eingang 0 bis Eingang 3."},
        {"'E' Eingang 12", "Eingang 12 gibt es nicht: die Eing\xE4nge hei\xDF"
                           "en Eingang 0 bis Eingang 3."},
        {"Eingang", "Hinter Eingang steht ein Leerzeichen und die Nummer 0 bis 3."},
        {"Zahll", "Unbekanntes Wort \x84Zahll\x93. Text bitte in Anf\xFChrungszeichen setzen."},
        {"'T = 'Temperatur", "Unbekanntes Wort \x84Temperatur\x93. Text bitte in Anf\xFChrungszeichen setzen."},
    };
    for (const auto& [text, problem] : cases) EXPECT_EQ(writeTextProblem(text), problem) << text;
}

TEST(DialogRules, NumbersReadWithEitherDecimalPoint)
{
    EXPECT_EQ(readSeconds("2,5"), 2.5);
    // A leading blank is skipped and the upper limit of 60 still counts as valid; 61 is the first
    // refusal.
    EXPECT_EQ(readSeconds(" 60"), 60.0);
    EXPECT_EQ(readSeconds("61"), std::nullopt);
    EXPECT_EQ(readSeconds("-1"), std::nullopt);
    EXPECT_EQ(readSeconds("abc"), std::nullopt);
    EXPECT_EQ(readInteger("1000"), 1000);
    EXPECT_EQ(readInteger("x"), std::nullopt);
    EXPECT_EQ(shortestDecimal(5.0), "5");
    EXPECT_EQ(shortestDecimal(0.25), "0.25");
    EXPECT_EQ(shortestDecimal(2.5), "2.5");
}

TEST(DialogRules, CommandTimeFromText)
{
    // Seconds become milliseconds. Nothing is refused here: text without a number and negative
    // values give 0, and 70 seconds, 70000 ms, stop at 65535.
    EXPECT_EQ(commandTimeFromText("0,25"), 250);
    EXPECT_EQ(commandTimeFromText("1.5"), 1500);
    EXPECT_EQ(commandTimeFromText("schnell"), 0);
    EXPECT_EQ(commandTimeFromText("70"), 65535);
    EXPECT_EQ(commandTimeFromText("-2"), 0);
}

TEST(DialogRules, WordsAndTemplates)
{
    EXPECT_EQ(wordOf("Bis Zahl = 127", 1), "Bis");
    // Words count from 1 and a run of blanks or a tab is one separator, so 127 is word 4 here. A
    // number past the last word gives an empty string.
    EXPECT_EQ(wordOf("Bis  Zahl\t= 127", 4), "127");
    EXPECT_EQ(wordOf("Bis Tastendruck", 3), "");
    EXPECT_EQ(templatePrefix("Warte ... Sekunden"), "Warte ");
    EXPECT_EQ(templateSuffix("Warte ... Sekunden"), " Sekunden");
    EXPECT_EQ(templateSuffix("Zahl ..."), "");
    EXPECT_EQ(rememberedForm(std::string(30, 'I')).size(), kMaxRememberedLength);
}

} // namespace
} // namespace tovk
