/*
 * Turns text typed into dialog fields into checked values, remembered text or a German hint,
 * without touching a widget. The number readers build on one another: readSeconds and
 * commandTimeFromText go through readDecimal, validateOperand through readInteger, and the readers
 * answer nullopt when there is no usable value. writeTextProblem runs the interpreter's
 * scanWriteText and explains the place where it stopped. No state is kept between calls, and
 * returned string_views point into the caller's text, which must outlive them.
 */
#include "tovk/program/ui/dialog_rules.h"

#include "codepage/codepage.h"
#include "tovk/interpreter/write_text.h"
#include "tovk/program/keyword_match.h"
#include "tovk/program/keywords.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tovk {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view skipBlanks(std::string_view text)
{
    // Line ends are skipped here too, although isBlank does not count them.
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    return text;
}

bool isPatternLetter(char c, PatternLetters letters)
{
    return c == 'I' || c == 'O' || c == 'X' || (c == 'T' && letters == PatternLetters::Command);
}

} // namespace

std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // Blanks at the end of the line leave start at line.size(); the test keeps them from
        // adding an empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string_view wordOf(std::string_view line, int n)
{
    const auto words = wordsOf(line);
    return n >= 1 && n <= static_cast<int>(words.size()) ? words[n - 1] : std::string_view();
}

std::optional<std::string> validateOperand(std::string_view text, PatternLetters letters)
{
    std::string upper = kubel::codepage::asciiUpper(text);

    using namespace keyword;
    for (std::string_view word : {kEingaenge, kAEingang, kBEingang, kCEingang, kDEingang, kZahl, kZufallswert})
        if (startsWithKeyword(upper, word, 3, LetterCase::Either)) return std::string(word);

    // readInteger would also take leading blanks or a plus sign, so the first character must be a
    // digit: "12" is returned, while " 12", "+12" and "256" fall through and end as nullopt.
    if (const auto number = readInteger(upper);
        number && !upper.empty() && upper.front() >= '0' && upper.front() <= '9')
        if (*number >= 0 && *number <= 255) return upper;

    upper = upper.substr(0, 8);
    if (std::any_of(upper.begin(), upper.end(), [letters](char c) { return isPatternLetter(c, letters); }))
        return upper;
    return std::nullopt;
}

std::optional<double> readDecimal(std::string_view text)
{
    std::string copy(skipBlanks(text));
    std::replace(copy.begin(), copy.end(), ',', '.');
    std::size_t start = 0;
    if (!copy.empty() && copy.front() == '+') start = 1; // from_chars takes no plus sign, scanf does
    double value = 0;
    const auto [end, error] = std::from_chars(copy.data() + start, copy.data() + copy.size(), value);
    // from_chars also reads "inf" and "nan". A NaN would slip past both comparisons in
    // readSeconds, so it has to be stopped here.
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    (void)end;
    return value;
}

std::optional<double> readSeconds(std::string_view text)
{
    const auto value = readDecimal(text);
    if (!value || *value < 0 || *value > 60) return std::nullopt;
    return value;
}

std::optional<long> readInteger(std::string_view text)
{
    text = skipBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for long is an error as well, not a wrapped value.
    if (error != std::errc()) return std::nullopt;
    (void)end;
    return value;
}

std::string shortestDecimal(double value)
{
    char buffer[64];
    // Six significant digits: 2.50 becomes "2.5" and 1234567 becomes "1.23457e+06".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

std::string templatePrefix(std::string_view templateText)
{
    // Without a "." find gives npos and the whole text is the prefix; templateSuffix is then
    // empty.
    return std::string(templateText.substr(0, templateText.find('.')));
}

std::string templateSuffix(std::string_view templateText)
{
    const std::size_t last = templateText.rfind('.');
    return last == std::string_view::npos ? std::string() : std::string(templateText.substr(last + 1));
}

std::string rememberedForm(std::string_view text)
{
    return std::string(text.substr(0, kMaxRememberedLength));
}

namespace {

bool isQuoteChar(char c)
{
    return c == '"' || c == '\'';
}

// "Eingang" at `at`: the hint for a number that is no input 0 to 3.
std::optional<std::string> inputNumberProblem(std::string_view rest)
{
    constexpr std::string_view kInput = "Eingang";
    if (!startsWithKeyword(rest, kInput, kInput.size(), LetterCase::Either)) return std::nullopt;
    std::string_view behind = rest.substr(kInput.size());
    std::size_t blanks = 0;
    while (blanks < behind.size() && isBlank(behind[blanks])) ++blanks;
    std::size_t digits = blanks;
    while (digits < behind.size() && behind[digits] >= '0' && behind[digits] <= '9') ++digits;
    const std::string_view number = behind.substr(blanks, digits - blanks);
    // "Eingang 7" and "Eingang 12" get the first hint, "Eingang" and "Eingang7" the second. The
    // literal below is split after \xDF because the "e" that follows would be read as another hex
    // digit.
    if (blanks >= 1 && !number.empty() && (number.size() > 1 || number.front() > '3'))
        return "Eingang " + std::string(number) +
               " gibt es nicht: die Eing\xE4nge hei\xDF"
               "en Eingang 0 bis Eingang 3.";
    return std::string("Hinter Eingang steht ein Leerzeichen und die Nummer 0 bis 3.");
}

} // namespace

std::string writeTextProblem(std::string_view text)
{
    if (text.empty()) return "Bitte einen Text oder einen Wert angeben.";
    const WriteScan scan = scanWriteText(text);
    if (scan.complete) return {};
    const std::size_t at = scan.end;
    const std::string_view rest = text.substr(at);
    if (isQuoteChar(text[at])) return std::string("Ein Anf\xFChrungszeichen ") + text[at] + " ist nicht geschlossen.";
    // The comparison covers the whole rest, so this hint appears only for a suffix at the very end
    // of the text.
    if (rest == ",B" || rest == ",D" || rest == ",b" || rest == ",d")
        return std::string(rest) + " geh\xF6rt nicht in den Text: das Format wird darunter gew\xE4hlt.";
    if (auto problem = inputNumberProblem(rest)) return *problem;
    // "Eingang 12" is read as "Eingang 1" and a stray "2".
    constexpr std::size_t kInputKeyword = 9; // "Eingang 0"
    // The scan stops at index 9 of "Eingang 12"; going back 9 characters passes on the full text,
    // so the hint names 12. Testing at first keeps the subtraction from wrapping below zero.
    if (at >= kInputKeyword && text[at] >= '0' && text[at] <= '9')
        if (auto problem = inputNumberProblem(text.substr(at - kInputKeyword))) return *problem;
    // The word as the pupil sees it: the run of characters around the place
    // where the scan stopped, a keyword it began with included.
    std::size_t first = at;
    while (first > 0 && !isBlank(text[first - 1]) && !isQuoteChar(text[first - 1])) --first;
    std::size_t last = at;
    while (last < text.size() && !isBlank(text[last]) && !isQuoteChar(text[last])) ++last;
    // \x84 and \x93 are the German opening and closing quotation marks in Windows-1252.
    return "Unbekanntes Wort \x84" + std::string(text.substr(first, last - first)) +
           "\x93. Text bitte in Anf\xFChrungszeichen setzen.";
}

std::uint16_t commandTimeFromText(std::string_view text)
{
    const auto seconds = readDecimal(text);
    if (!seconds) return 0;
    // Clamping comes before the cast, since converting a double outside the 16-bit range is
    // undefined: "2,5" gives 2500, "-1" gives 0 and "70" gives 65535.
    const double ms = std::trunc(*seconds * 1000.0);
    return static_cast<std::uint16_t>(std::clamp(ms, 0.0, 65535.0));
}

} // namespace tovk
