#include "tovk/program/condition.h"
#include "tovk/program/keyword_match.h"
#include "tovk/program/operand.h"
#include "tovk/program/pattern_scan.h"
#include "tovk/program/program_line.h"
#include "tovk/program/statement.h"

#include <gtest/gtest.h>

#include <string>

namespace tovk {
namespace {

using SK = StatementKind;
using CK = ConditionKind;

struct StatementCase {
    std::string line;
    SK kind;
    std::string detail; // operand, output word, write text or condition text
};

class StatementRecognition : public ::testing::TestWithParam<StatementCase> {};

TEST_P(StatementRecognition, RecognisesKindAndArgument)
{
    const auto& c = GetParam();
    // The recognised views point into c.line, a string owned by the test parameter, so they stay
    // valid for the comparisons below.
    const auto s = recognizeStatement(c.line);
    EXPECT_EQ(s.kind, c.kind) << c.line;
    // Each kind is compared through the field it fills. Kinds that reach default have no text to
    // compare, and their rows leave detail empty.
    switch (s.kind) {
    case SK::Output: EXPECT_EQ(s.outputWord, c.detail); break;
    case SK::Outputs:
    case SK::Zahl: EXPECT_EQ(s.operand, c.detail); break;
    case SK::Write:
    case SK::Until:
    case SK::If: EXPECT_EQ(s.argument, c.detail); break;
    default: break;
    }
}

// Where an argument is required the keyword alone is not enough: " Zahl", " Ausgang 0" and " Warte
// viel Sekunden" end as Nothing, while a bare " SCHREIBE" is still a Write with empty text. " We"
// is an If because two characters of "Wenn" suffice.
INSTANTIATE_TEST_SUITE_P(
    Lines, StatementRecognition,
    ::testing::Values(
        StatementCase{" Ausgang 0 = O", SK::Output, "0"},
        StatementCase{" Ausgang Zufallswert = T", SK::Output, "Zufallswert"},
        // "a" against "ä" in the fifth of seven significant characters.
        StatementCase{" Ausg\xE4nge = IOIO", SK::Outputs, "IOIO"}, StatementCase{"\t Zahl + 2", SK::Zahl, "2"},
        StatementCase{" Zahl = A-Eingang", SK::Zahl, "A-Eingang"},
        StatementCase{" Zahl - A-Eingang", SK::Zahl, "A-Eingang"},
        StatementCase{" Zahl + A-Eingang", SK::Zahl, "A-Eingang"}, StatementCase{" zahl + 2", SK::Nothing, ""},
        StatementCase{" Zahl", SK::Nothing, ""}, StatementCase{" Ausgang 0", SK::Nothing, ""},
        StatementCase{" Warte 2.5 Sekunden", SK::Wait, ""}, StatementCase{" Warte viel Sekunden", SK::Nothing, ""},
        StatementCase{" Uhr Start", SK::ClockStart, ""}, StatementCase{" Uhr Stop", SK::ClockStop, ""},
        StatementCase{" Signalton", SK::Beep, ""}, StatementCase{" Neues Blatt", SK::NewSheet, ""},
        StatementCase{" Schreibe Zahl,B", SK::Write, "Zahl,B"},
        StatementCase{" schreibe   'x' Zahl", SK::Write, "'x' Zahl"}, StatementCase{" SCHREIBE", SK::Write, ""},
        StatementCase{" Schreibe \t ", SK::Write, ""}, StatementCase{" Schreiben\t'x'", SK::Write, "'x'"},
        StatementCase{" Wiederhole ", SK::Repeat, ""}, StatementCase{"\t Bis Tastendruck", SK::Until, " Tastendruck"},
        StatementCase{" Wenn Zahl = 127 Dann", SK::If, " Zahl = 127 Dann"}, StatementCase{" We", SK::If, ""},
        StatementCase{" Sonst", SK::Else, ""}, StatementCase{" EndeWenn", SK::End, ""},
        StatementCase{"ENDE.", SK::Nothing, ""}, StatementCase{"PROGRAMM", SK::Nothing, ""},
        StatementCase{"\t ; Ausgang 0 = I", SK::Comment, ""}, StatementCase{" !Signalton", SK::Comment, ""},
        StatementCase{"", SK::Nothing, ""}, StatementCase{" \xFF\x01\x80", SK::Nothing, ""}));

TEST(StatementRecognition, TakesTheArgumentsOfEachPattern)
{
    const auto output = recognizeStatement(" Ausgang 2 = T");
    EXPECT_EQ(output.letter, 'T');
    const auto zahl = recognizeStatement(" Zahl * 3");
    EXPECT_EQ(zahl.op, '*');
    EXPECT_DOUBLE_EQ(recognizeStatement(" Warte 2.5 Sekunden").seconds, 2.5);
    // The number ends at the comma, so the fraction is lost and no error is reported.
    EXPECT_DOUBLE_EQ(recognizeStatement(" Warte 2,5 Sekunden").seconds, 2.0);
    EXPECT_DOUBLE_EQ(recognizeStatement(" Warte3").seconds, 3.0);
}

// An op of 0 and an empty operand mean that the kind leaves the field unset. Time and Passes also
// have an empty operand, because their numbers go to seconds and count.
struct ConditionCase {
    std::string text;
    CK kind;
    char op;
    std::string operand;
};

class ConditionRecognition : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionRecognition, RecognisesKindOperatorAndOperand)
{
    const auto& c = GetParam();
    const auto cond = recognizeCondition(c.text);
    EXPECT_EQ(cond.kind, c.kind) << c.text;
    EXPECT_EQ(cond.op, c.op) << c.text;
    EXPECT_EQ(cond.operand, c.operand) << c.text;
}

// Some texts begin with the blank that a recognised statement leaves in front of its condition,
// others do not; both forms are accepted.
INSTANTIATE_TEST_SUITE_P(Texts, ConditionRecognition,
                         ::testing::Values(ConditionCase{" Tastendruck", CK::KeyPress, 0, ""},
                                           ConditionCase{" Eingang 2 = I", CK::Input, 0, ""},
                                           // In a decision line the operand still ends at the blank before "Dann".
                                           ConditionCase{" Zahl = 127 Dann", CK::Zahl, '=', "127"},
                                           ConditionCase{"A-Eingang > B-Eingang", CK::Analog, '>', "B-Eingang"},
                                           ConditionCase{"C-Eingang < 5", CK::Analog, '<', "5"},
                                           ConditionCase{" Eing\xE4nge = OXOI Dann", CK::Inputs, '=', "OXOI"},
                                           ConditionCase{" StartTaster  = I", CK::StartButton, 0, ""},
                                           ConditionCase{" Zeit > 5 Sekunden", CK::Time, '>', ""},
                                           ConditionCase{" Durchl\xE4ufe = 10", CK::Passes, '=', ""},
                                           // A row that matches with arguments that do not fit is false; no
                                           // later row is tried.
                                           ConditionCase{" Eingang 2", CK::Unknown, 0, ""},
                                           ConditionCase{" zahl = 5", CK::Unknown, 0, ""},
                                           ConditionCase{" Zeit > ", CK::Unknown, 0, ""},
                                           ConditionCase{"", CK::Unknown, 0, ""}));

// The analog channel is a number counted from the letter, "C" being 3 and "D" 4, whereas input
// stays a character: '3', not 3.
TEST(ConditionRecognition, TakesChannelsLettersAndNumbers)
{
    EXPECT_EQ(recognizeCondition("C-Eingang = 1").channel, 3);
    EXPECT_EQ(recognizeCondition("D-Eingang = 1").channel, 4);
    const auto input = recognizeCondition("Eingang 3 = O");
    EXPECT_EQ(input.input, '3');
    EXPECT_EQ(input.letter, 'O');
    EXPECT_EQ(recognizeCondition("StartTaster = I").letter, 'I');
    EXPECT_DOUBLE_EQ(recognizeCondition("Zeit < 2.5 Sekunden").seconds, 2.5);
    EXPECT_EQ(recognizeCondition("Durchl\xE4ufe = 1000").count, 1000);
}

// Each source returns a different value, so a result shows which one was read: 104 can only be
// analog channel 4, and 9 only the digital inputs.
class FixedValues : public OperandValues {
public:
    int zahl() override { return 33; }
    int analogInput(int channel) override { return 100 + channel; }
    int randomValue() override { return 1000; } // 1000 % 256 = 232
    int digitalInputs() override { return 9; }
};

struct OperandCase {
    std::string operand;
    int base;
    int expected; // -1: invalid
};

class OperandEvaluation : public ::testing::TestWithParam<OperandCase> {};

TEST_P(OperandEvaluation, GivesValueOrInvalid)
{
    const auto& c = GetParam();
    FixedValues values;
    const auto value = evaluateOperand(c.operand, c.base, values);
    // An operand without a value is turned into -1 here, so no valid row may expect -1.
    EXPECT_EQ(value.value_or(-1), c.expected) << c.operand;
}

INSTANTIATE_TEST_SUITE_P(Operands, OperandEvaluation,
                         ::testing::Values(OperandCase{"OXOI", 10, 1}, OperandCase{"OXOI", 14, 5},
                                           OperandCase{"OIOI", 255, 245}, OperandCase{"", 7, 7}, OperandCase{"T", 1, 0},
                                           OperandCase{"TTTT", 5, 10}, OperandCase{"IIIIIIIIII", 0, 255},
                                           OperandCase{"Zahl", 0, 33}, OperandCase{"zahl", 0, 33},
                                           OperandCase{"A-EINGANG", 0, 101}, OperandCase{"D-Eingang", 0, 104},
                                           OperandCase{"zufallswert", 0, 232}, OperandCase{"EING\xC4NGE", 0, 9},
                                           OperandCase{"255", 0, 255}, OperandCase{"300", 0, 300},
                                           OperandCase{"12abc", 0, 12}, OperandCase{"abc", 0, -1},
                                           OperandCase{"-5", 0, -1}, OperandCase{"ioio", 0, -1}));

// The first minus has to count because "A-Eingang" contains one itself; searching for the last
// would leave "Eingang". With other operators the last one counts, so "Zahl + x+" has nothing
// behind it and the operand is empty.
TEST(OperandLocation, TakesFirstMinusAndLastOtherOperator)
{
    EXPECT_EQ(locateOperand("Zahl - A-Eingang", '-'), "A-Eingang");
    EXPECT_EQ(locateOperand("Zahl = A-Eingang", '='), "A-Eingang");
    EXPECT_EQ(locateOperand("Zahl =5", '='), "5");
    EXPECT_EQ(locateOperand("Zahl + x+", '+'), "");
    EXPECT_EQ(locateOperandAfterLastEquals("Ausg\xE4nge = = IOIO rest"), "IOIO");
}

// Blanks and tabs are skipped on both sides of the sign. The character behind it may be another
// equals sign, as "==" shows.
TEST(PatternScan, CharacterAfterEqualsNeedsTheEqualsSignAndACharacter)
{
    const std::optional<char> none;
    const struct {
        std::string_view text;
        std::optional<char> letter;
    } cases[] = {{"=I", 'I'}, {" \t= \tO rest", 'O'}, {"==", '='}, {"= ", none}, {"I", none}, {"", none}};
    for (const auto& c : cases) {
        PatternScan scan(c.text);
        EXPECT_EQ(scan.characterAfterEquals(), c.letter) << c.text;
    }
    // The scan moves past the character it returns, so the rest starts right behind the '>'.
    PatternScan scan("  >5");
    EXPECT_EQ(scan.characterAfterBlanks(), '>');
    EXPECT_EQ(scan.rest(), "5");
    PatternScan blanksOnly(" \t");
    EXPECT_EQ(blanksOnly.characterAfterBlanks(), none);
}

// A tab behind the text separates the two counts: depth 3 against indentation 2 for the same line.
// The control byte 0x01 neither ends the indentation nor adds to it, while 0xE4 ends it at once,
// although that byte is negative where char is signed.
TEST(LineShape, DepthCountsEveryTabIndentationOnlyLeadingOnes)
{
    EXPECT_EQ(lineDepth("\t\t Zahl\t"), 3);
    EXPECT_EQ(decisionIndentation("\t\t Zahl\t"), 2);
    EXPECT_EQ(decisionIndentation("\t\x01\t Wenn"), 2);
    EXPECT_EQ(decisionIndentation("\xE4\t"), 0);
    // The line's tab does not appear in the numbered text, and the number is right-aligned in five
    // columns.
    EXPECT_EQ(numberedLineText(3, "\t Signalton"), "    3  Signalton");
}

// 0xC4 and 0xE4 are the capital and small umlaut, which folding ASCII letters alone would not
// match. A text shorter than the significant count fails, and characters behind that count are
// ignored, so "Sonstiges" passes on its first three letters.
TEST(KeywordMatch, FoldsWindows1252LettersOnlyWhenAsked)
{
    EXPECT_TRUE(startsWithKeyword("EING\xC4NGE", "Eing\xE4nge", 8, LetterCase::Either));
    EXPECT_FALSE(startsWithKeyword("EING\xC4NGE", "Eing\xE4nge", 8, LetterCase::Exact));
    EXPECT_FALSE(startsWithKeyword("Bi", "Bis", 3, LetterCase::Exact));
    EXPECT_TRUE(startsWithKeyword("Sonstiges", "Sonst", 3, LetterCase::Exact));
}

} // namespace
} // namespace tovk
