#include "tovk/program/condition.h"

#include "tovk/program/keyword_match.h"
#include "tovk/program/keywords.h"
#include "tovk/program/operand.h"
#include "tovk/program/pattern_scan.h"

#include <optional>

namespace tovk {

namespace {

using namespace keyword;

bool matches(std::string_view text, std::string_view word, std::size_t significant)
{
    return startsWithKeyword(text, word, significant, LetterCase::Exact);
}

// "<keyword> %c %s": the comparisons with an operand.
std::optional<Condition> comparison(std::string_view text, std::string_view word,
                                    ConditionKind kind, int channel = 0)
{
    PatternScan scan(text);
    if (!scan.literal(word))
        return std::nullopt;
    scan.blanks();
    const auto op = scan.character();
    if (!op || !scan.word())
        return std::nullopt;
    Condition c;
    c.kind = kind;
    c.op = *op;
    c.operand = locateOperand(text, *op);
    c.channel = channel;
    return c;
}

// "Eingang %c = %c"
std::optional<Condition> input(std::string_view text)
{
    PatternScan scan(text);
    if (!scan.literal(kEingang))
        return std::nullopt;
    scan.blanks();
    const auto which = scan.character();
    scan.blanks();
    if (!which || !scan.literal("="))
        return std::nullopt;
    scan.blanks();
    const auto letter = scan.character();
    if (!letter)
        return std::nullopt;
    Condition c;
    c.kind = ConditionKind::Input;
    c.input = *which;
    c.letter = *letter;
    return c;
}

// "StartTaster = %c"
std::optional<Condition> startButton(std::string_view text)
{
    PatternScan scan(text);
    if (!scan.literal(kStartTaster))
        return std::nullopt;
    scan.blanks();
    if (!scan.literal("="))
        return std::nullopt;
    scan.blanks();
    const auto letter = scan.character();
    if (!letter)
        return std::nullopt;
    Condition c;
    c.kind = ConditionKind::StartButton;
    c.letter = *letter;
    return c;
}

// "Zeit %c %lf"
std::optional<Condition> time(std::string_view text)
{
    PatternScan scan(text);
    if (!scan.literal(kZeit))
        return std::nullopt;
    scan.blanks();
    const auto op = scan.character();
    const auto seconds = op ? scan.number() : std::nullopt;
    if (!seconds)
        return std::nullopt;
    Condition c;
    c.kind = ConditionKind::Time;
    c.op = *op;
    c.seconds = *seconds;
    return c;
}

// "Durchläufe %c %d"
std::optional<Condition> passes(std::string_view text)
{
    PatternScan scan(text);
    if (!scan.literal(kDurchlaeufe))
        return std::nullopt;
    scan.blanks();
    const auto op = scan.character();
    const auto count = op ? scan.integer() : std::nullopt;
    if (!count)
        return std::nullopt;
    Condition c;
    c.kind = ConditionKind::Passes;
    c.op = *op;
    c.count = *count;
    return c;
}

Condition orUnknown(std::optional<Condition> c) { return c ? *c : Condition{}; }

} // namespace

Condition recognizeCondition(std::string_view text)
{
    text = behindIndentation(text);
    if (matches(text, kTastendruck, 3)) {
        Condition c;
        c.kind = ConditionKind::KeyPress;
        return c;
    }
    if (matches(text, kEingang, 5))
        return orUnknown(input(text));
    if (matches(text, kZahl, 4))
        return orUnknown(comparison(text, kZahl, ConditionKind::Zahl));
    if (matches(text, kAEingang, 4))
        return orUnknown(comparison(text, kAEingang, ConditionKind::Analog, 1));
    if (matches(text, kBEingang, 4))
        return orUnknown(comparison(text, kBEingang, ConditionKind::Analog, 2));
    if (matches(text, kCEingang, 4))
        return orUnknown(comparison(text, kCEingang, ConditionKind::Analog, 3));
    if (matches(text, kDEingang, 4))
        return orUnknown(comparison(text, kDEingang, ConditionKind::Analog, 4));
    if (matches(text, kEingaenge, 7))
        return orUnknown(comparison(text, kEingaenge, ConditionKind::Inputs));
    if (matches(text, kStartTaster, 5))
        return orUnknown(startButton(text));
    if (matches(text, kZeit, 3))
        return orUnknown(time(text));
    if (matches(text, kDurchlaeufe, 4))
        return orUnknown(passes(text));
    return {};
}

} // namespace tovk
