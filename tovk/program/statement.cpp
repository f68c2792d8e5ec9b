/*
 * Turns one program line into a Statement by trying keyword rows from top to bottom; the first row
 * that fits decides. Some rows need only the keyword, others pass the text to a helper that parses
 * the argument, and a helper returning nullopt hands the line on to the rows below. No text is
 * copied: the views in the result are cut out of the caller's line.
 */
#include "tovk/program/statement.h"

#include "tovk/program/keyword_match.h"
#include "tovk/program/keywords.h"
#include "tovk/program/operand.h"
#include "tovk/program/pattern_scan.h"

#include <optional>

namespace tovk {

namespace {

using namespace keyword;

bool matches(std::string_view text, std::string_view word, std::size_t significant,
             LetterCase letterCase = LetterCase::Exact)
{
    return startsWithKeyword(text, word, significant, letterCase);
}

// The bound matters because a keyword can match on fewer characters than it has: "We" is taken for
// "Wenn" but is shorter, and substr with a start past the end would throw.
std::string_view after(std::string_view text, std::size_t count)
{
    return count < text.size() ? text.substr(count) : std::string_view{};
}

// "Ausgang %s = %c"
std::optional<Statement> output(std::string_view text)
{
    PatternScan scan(text);
    const auto word = scan.literal(kAusgang) ? scan.word() : std::nullopt;
    const auto letter = word ? scan.characterAfterEquals() : std::nullopt;
    if (!letter) return std::nullopt;
    return Statement{.kind = StatementKind::Output, .outputWord = *word, .letter = *letter};
}

// "Ausgänge = %s"
std::optional<Statement> outputs(std::string_view text)
{
    PatternScan scan(text);
    if (!scan.literal(kAusgaenge)) return std::nullopt;
    scan.blanks();
    if (!scan.literal("=") || !scan.word()) return std::nullopt;
    // The scan only proves that a word follows the equals sign; the operand is located separately
    // in the whole text.
    return Statement{.kind = StatementKind::Outputs, .operand = locateOperandAfterLastEquals(text)};
}

// "Zahl %c %s"
std::optional<Statement> zahl(std::string_view text)
{
    PatternScan scan(text);
    const auto op = scan.literal(kZahl) ? scan.characterAfterBlanks() : std::nullopt;
    if (!op || !scan.word()) return std::nullopt;
    // The operator just read tells locateOperand what to search for: "Zahl - A-Eingang" gives '-'
    // and then "A-Eingang".
    return Statement{.kind = StatementKind::Zahl, .op = *op, .operand = locateOperand(text, *op)};
}

// "Warte %lf"
std::optional<Statement> wait(std::string_view text)
{
    PatternScan scan(text);
    if (!scan.literal(kWarte)) return std::nullopt;
    const auto seconds = scan.number();
    if (!seconds) return std::nullopt;
    return Statement{.kind = StatementKind::Wait, .seconds = *seconds};
}

Statement simple(StatementKind kind, std::string_view argument = {})
{
    return Statement{.kind = kind, .argument = argument};
}

// The text behind the first word and the blanks after it.
std::string_view writeText(std::string_view text)
{
    const auto wordEnd = text.find_first_of(" \t");
    return wordEnd == std::string_view::npos ? std::string_view{} : behindIndentation(text.substr(wordEnd));
}

} // namespace

Statement recognizeStatement(std::string_view line)
{
    const auto text = behindIndentation(line);
    if (!text.empty() && (text.front() == ';' || text.front() == '!')) return simple(StatementKind::Comment);

    if (matches(text, kAusgang, 7))
        if (auto s = output(text)) return *s;
    if (matches(text, kAusgaenge, 7))
        if (auto s = outputs(text)) return *s;
    if (matches(text, kZahl, 4))
        if (auto s = zahl(text)) return *s;
    if (matches(text, kWarte, 4))
        if (auto s = wait(text)) return *s;
    // Both clock keywords begin with "Uhr St", so fewer than seven significant characters would
    // let this row take "Uhr Stop" too.
    if (matches(text, kUhrStart, 8)) return simple(StatementKind::ClockStart);
    if (matches(text, kUhrStop, 8)) return simple(StatementKind::ClockStop);
    if (matches(text, kSignalton, 8)) return simple(StatementKind::Beep);
    if (matches(text, kNeuesBlatt, 8)) return simple(StatementKind::NewSheet);
    if (matches(text, kSchreibe, 5, LetterCase::Either)) return simple(StatementKind::Write, writeText(text));
    if (matches(text, kWiederhole, 4)) return simple(StatementKind::Repeat);
    // The condition keeps the blank behind the keyword, and for "Wenn" also the closing word: "
    // Wenn Zahl = 127 Dann" yields " Zahl = 127 Dann".
    if (matches(text, kBis, 3)) return simple(StatementKind::Until, after(text, kBis.size()));
    if (matches(text, kWenn, 2)) return simple(StatementKind::If, after(text, kWenn.size()));
    if (matches(text, kSonst, 4)) return simple(StatementKind::Else);
    if (matches(text, kEnde, 3)) return simple(StatementKind::End);
    return {};
}

} // namespace tovk
