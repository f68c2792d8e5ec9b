/*
 * Recognizes the condition in a statement's text in two stages. The leading keyword, compared by
 * its significant characters, picks the kind; a scan from the start of that keyword then reads the
 * operator, operand, letter or number behind it. Once a keyword has matched, no other kind is
 * tried: if the scan fails, the result is a default Condition, the same as for a text with no
 * known keyword.
 */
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
std::optional<Condition> comparison(std::string_view text, std::string_view word, ConditionKind kind, int channel = 0)
{
    PatternScan scan(text);
    // Each scan step runs only when the one before it succeeded, so a failure leaves the rest
    // unread. The operator is taken as it stands, without a check against a set of known ones.
    const auto op = scan.literal(word) ? scan.characterAfterBlanks() : std::nullopt;
    // The word read here only proves that an operand follows; locateOperand finds it from the text
    // and the operator.
    if (!op || !scan.word()) return std::nullopt;
    return Condition{.kind = kind, .op = *op, .operand = locateOperand(text, *op), .channel = channel};
}

// "Eingang %c = %c"
std::optional<Condition> input(std::string_view text)
{
    PatternScan scan(text);
    const auto which = scan.literal(kEingang) ? scan.characterAfterBlanks() : std::nullopt;
    const auto letter = which ? scan.characterAfterEquals() : std::nullopt;
    if (!letter) return std::nullopt;
    // A letter is read only after `which` was found, so both can be dereferenced here.
    return Condition{.kind = ConditionKind::Input, .input = *which, .letter = *letter};
}

// "StartTaster = %c"
std::optional<Condition> startButton(std::string_view text)
{
    PatternScan scan(text);
    const auto letter = scan.literal(kStartTaster) ? scan.characterAfterEquals() : std::nullopt;
    if (!letter) return std::nullopt;
    return Condition{.kind = ConditionKind::StartButton, .letter = *letter};
}

// "Zeit %c %lf"
std::optional<Condition> time(std::string_view text)
{
    PatternScan scan(text);
    const auto op = scan.literal(kZeit) ? scan.characterAfterBlanks() : std::nullopt;
    const auto seconds = op ? scan.number() : std::nullopt;
    if (!seconds) return std::nullopt;
    // The number is scanned only behind an operator, so testing `seconds` covers `op` too.
    return Condition{.kind = ConditionKind::Time, .op = *op, .seconds = *seconds};
}

// "Durchläufe %c %d"
std::optional<Condition> passes(std::string_view text)
{
    PatternScan scan(text);
    const auto op = scan.literal(kDurchlaeufe) ? scan.characterAfterBlanks() : std::nullopt;
    const auto count = op ? scan.integer() : std::nullopt;
    if (!count) return std::nullopt;
    return Condition{.kind = ConditionKind::Passes, .op = *op, .count = *count};
}

// Turns a failed scan into the default Condition, so callers get a value in every case.
Condition orUnknown(std::optional<Condition> c)
{
    return c ? *c : Condition{};
}

} // namespace

Condition recognizeCondition(std::string_view text)
{
    // Must come first, because the keyword tests and the scans all expect the keyword at the very
    // start.
    text = behindIndentation(text);
    // The keyword alone is enough here; whatever follows it is not looked at.
    if (matches(text, kTastendruck, 3)) return Condition{.kind = ConditionKind::KeyPress};
    if (matches(text, kEingang, 5)) return orUnknown(input(text));
    if (matches(text, kZahl, 4)) return orUnknown(comparison(text, kZahl, ConditionKind::Zahl));
    // Channels count from 1 for A to 4 for D; 0 is what comparisons without a channel carry.
    if (matches(text, kAEingang, 4)) return orUnknown(comparison(text, kAEingang, ConditionKind::Analog, 1));
    if (matches(text, kBEingang, 4)) return orUnknown(comparison(text, kBEingang, ConditionKind::Analog, 2));
    if (matches(text, kCEingang, 4)) return orUnknown(comparison(text, kCEingang, ConditionKind::Analog, 3));
    if (matches(text, kDEingang, 4)) return orUnknown(comparison(text, kDEingang, ConditionKind::Analog, 4));
    if (matches(text, kEingaenge, 7)) return orUnknown(comparison(text, kEingaenge, ConditionKind::Inputs));
    if (matches(text, kStartTaster, 5)) return orUnknown(startButton(text));
    if (matches(text, kZeit, 3)) return orUnknown(time(text));
    if (matches(text, kDurchlaeufe, 4)) return orUnknown(passes(text));
    return {};
}

} // namespace tovk
