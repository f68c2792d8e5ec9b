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

std::string_view after(std::string_view text, std::size_t count)
{
    return count < text.size() ? text.substr(count) : std::string_view{};
}

// "Ausgang %s = %c"
std::optional<Statement> output(std::string_view text)
{
    PatternScan scan(text);
    if (!scan.literal(kAusgang))
        return std::nullopt;
    const auto word = scan.word();
    scan.blanks();
    if (!word || !scan.literal("="))
        return std::nullopt;
    scan.blanks();
    const auto letter = scan.character();
    if (!letter)
        return std::nullopt;
    Statement s;
    s.kind = StatementKind::Output;
    s.outputWord = *word;
    s.letter = *letter;
    return s;
}

// "Ausgänge = %s"
std::optional<Statement> outputs(std::string_view text)
{
    PatternScan scan(text);
    if (!scan.literal(kAusgaenge))
        return std::nullopt;
    scan.blanks();
    if (!scan.literal("=") || !scan.word())
        return std::nullopt;
    Statement s;
    s.kind = StatementKind::Outputs;
    s.operand = locateOperandAfterLastEquals(text);
    return s;
}

// "Zahl %c %s"
std::optional<Statement> zahl(std::string_view text)
{
    PatternScan scan(text);
    if (!scan.literal(kZahl))
        return std::nullopt;
    scan.blanks();
    const auto op = scan.character();
    if (!op || !scan.word())
        return std::nullopt;
    Statement s;
    s.kind = StatementKind::Zahl;
    s.op = *op;
    s.operand = locateOperand(text, *op);
    return s;
}

// "Warte %lf"
std::optional<Statement> wait(std::string_view text)
{
    PatternScan scan(text);
    if (!scan.literal(kWarte))
        return std::nullopt;
    const auto seconds = scan.number();
    if (!seconds)
        return std::nullopt;
    Statement s;
    s.kind = StatementKind::Wait;
    s.seconds = *seconds;
    return s;
}

Statement simple(StatementKind kind, std::string_view argument = {})
{
    Statement s;
    s.kind = kind;
    s.argument = argument;
    return s;
}

// The text behind the first word and the blanks after it.
std::string_view writeText(std::string_view text)
{
    const auto wordEnd = text.find_first_of(" \t");
    if (wordEnd == std::string_view::npos)
        return {};
    const auto start = text.find_first_not_of(" \t", wordEnd);
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

} // namespace

Statement recognizeStatement(std::string_view line)
{
    const auto text = behindIndentation(line);
    if (!text.empty() && (text.front() == ';' || text.front() == '!'))
        return simple(StatementKind::Comment);

    if (matches(text, kAusgang, 7))
        if (auto s = output(text))
            return *s;
    if (matches(text, kAusgaenge, 7))
        if (auto s = outputs(text))
            return *s;
    if (matches(text, kZahl, 4))
        if (auto s = zahl(text))
            return *s;
    if (matches(text, kWarte, 4))
        if (auto s = wait(text))
            return *s;
    if (matches(text, kUhrStart, 8))
        return simple(StatementKind::ClockStart);
    if (matches(text, kUhrStop, 8))
        return simple(StatementKind::ClockStop);
    if (matches(text, kSignalton, 8))
        return simple(StatementKind::Beep);
    if (matches(text, kNeuesBlatt, 8))
        return simple(StatementKind::NewSheet);
    if (matches(text, kSchreibe, 5, LetterCase::Either))
        return simple(StatementKind::Write, writeText(text));
    if (matches(text, kWiederhole, 4))
        return simple(StatementKind::Repeat);
    if (matches(text, kBis, 3))
        return simple(StatementKind::Until, after(text, kBis.size()));
    if (matches(text, kWenn, 2))
        return simple(StatementKind::If, after(text, kWenn.size()));
    if (matches(text, kSonst, 4))
        return simple(StatementKind::Else);
    if (matches(text, kEnde, 3))
        return simple(StatementKind::End);
    return {};
}

} // namespace tovk
