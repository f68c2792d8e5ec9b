/*
 * Scans a text of keywords and quoted pieces into tokens, puts the current value in place of each
 * token and cuts a result into entries that fit. scanWriteText() reads the text both for the
 * validity test and for evaluateWriteText(), which takes its number formats from formatsFor() and
 * its values from the caller's WriteValues. Validity demands a scan to the very end, whereas
 * evaluation uses the tokens found before the scan stopped.
 */
#include "tovk/interpreter/write_text.h"

#include "tovk/program/keyword_match.h"
#include "tovk/program/keywords.h"

#include <array>
#include <cstdio>
#include <utility>

namespace tovk {

namespace {

using namespace keyword;

// Tested one after the other at the current position, in this order.
const std::array<std::pair<std::string_view, WriteItem>, 12> kWriteKeywords = {{
    {kZahl, WriteItem::Zahl},
    {kZufallswert, WriteItem::Zufallswert},
    {kAEingang, WriteItem::AEingang},
    {kBEingang, WriteItem::BEingang},
    {kCEingang, WriteItem::CEingang},
    {kDEingang, WriteItem::DEingang},
    {kEingaenge, WriteItem::Eingaenge},
    {kZeit, WriteItem::Zeit},
    {"Eingang 0", WriteItem::Eingang0},
    {"Eingang 1", WriteItem::Eingang1},
    {"Eingang 2", WriteItem::Eingang2},
    {"Eingang 3", WriteItem::Eingang3},
}};

// Either sign opens or closes a piece, and the two need not match: "ab' yields ab.
bool isQuote(char c)
{
    return c == '"' || c == '\'';
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Runs every keyword test once at the moving position; true if any matched.
bool takeKeywords(std::string_view text, std::size_t& at, std::vector<WriteToken>& tokens)
{
    // A match moves `at` on at once, so later table entries are tested behind it in the same pass,
    // while earlier ones wait for the next call. At the end of the text substr() gives an empty
    // view.
    bool matched = false;
    for (const auto& [word, item] : kWriteKeywords) {
        if (startsWithKeyword(text.substr(at), word, word.size(), LetterCase::Either)) {
            tokens.push_back({item, {}});
            at += word.size();
            matched = true;
        }
    }
    return matched;
}

std::string formatted(int value, bool inBits)
{
    return inBits ? formatBits(value) : formatDecimal(value);
}

std::string valueText(const WriteToken& token, const WriteFormats& formats, WriteValues& values)
{
    const auto analog = [&](int channel) { return formatted(values.analogInput(channel), formats.analogInBits); };
    const auto input = [&](int bit) { return std::string((values.digitalInputs() >> bit) & 1 ? "I" : "O"); };
    switch (token.item) {
    case WriteItem::Literal: return std::string(token.literal);
    case WriteItem::Zahl: return formatted(values.zahl(), formats.zahlInBits);
    // Shown in decimal whatever the formats say.
    case WriteItem::Zufallswert: return formatDecimal(values.randomValue() % 256);
    case WriteItem::AEingang: return analog(1);
    case WriteItem::BEingang: return analog(2);
    case WriteItem::CEingang: return analog(3);
    case WriteItem::DEingang: return analog(4);
    case WriteItem::Eingaenge: return formatted(values.digitalInputs(), formats.inputsInBits);
    case WriteItem::Zeit: {
        char text[64];
        // Padded to five places with one decimal, so 12.5 gets one blank in front.
        std::snprintf(text, sizeof text, "%5.1f", values.stopwatchSeconds());
        return text;
    }
    case WriteItem::Eingang0: return input(0);
    case WriteItem::Eingang1: return input(1);
    case WriteItem::Eingang2: return input(2);
    case WriteItem::Eingang3: return input(3);
    }
    return {};
}

} // namespace

WriteScan scanWriteText(std::string_view text)
{
    WriteScan scan;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isBlank(text[at])) {
            ++at;
            continue;
        }
        if (takeKeywords(text, at, scan.tokens)) continue;
        // Holds where the scan stopped if it returns early; for an unclosed piece that is its
        // opening quote. Tokens found before it are kept.
        scan.end = at;
        if (!isQuote(text[at])) return scan; // a character that ends the scan
        // The character behind the opening quote always belongs to the piece.
        const std::size_t start = at + 1;
        if (start >= text.size()) return scan;
        // The search for the closing quote skips one character, so """ yields a piece holding one
        // quote, whereas "" counts as unclosed.
        std::size_t close = start + 1;
        while (close < text.size() && !isQuote(text[close])) ++close;
        if (close >= text.size()) return scan; // an unclosed piece is dropped
        scan.tokens.push_back({WriteItem::Literal, text.substr(start, close - start)});
        at = close + 1;
    }
    scan.complete = true;
    scan.end = text.size();
    return scan;
}

// The empty text needs its own test, since its scan completes without a token. Blanks alone pass.
bool isValidWriteText(std::string_view text)
{
    return !text.empty() && scanWriteText(text).complete;
}

WriteFormats formatsFor(std::string_view text, WriteFormats settings)
{
    // A closing ",B" or ",D", in capitals, overrides all three settings. It counts only behind at
    // least two other characters: "x",B qualifies, and its scan ends at the comma, so the suffix
    // is not printed.
    if (text.size() > 3 && text[text.size() - 2] == ',') {
        if (text.back() == 'B') return {true, true, true};
        if (text.back() == 'D') return {false, false, false};
    }
    return settings;
}

// Three places at least, filled with blanks: 7 gets two in front, and 1000 is not cut.
std::string formatDecimal(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%3d", value);
    return text;
}

// Shows the low four bits, highest first: 10 gives IOIO, and 16 gives OOOO.
std::string formatBits(int value)
{
    std::string text;
    for (int bit = 3; bit >= 0; --bit) text += (value >> bit) & 1 ? 'I' : 'O';
    return text;
}

std::string evaluateWriteText(std::string_view text, WriteFormats settings, WriteValues& values)
{
    const auto formats = formatsFor(text, settings);
    std::string result;
    for (const auto& token : scanWriteText(text).tokens) result += valueText(token, formats, values);
    return result;
}

// `fits` must hold for every shorter beginning of a text that fits. Each entry takes at least one
// character, even one that does not fit, so the loop ends.
std::vector<std::string> wrapResult(std::string_view result, const std::function<bool(std::string_view)>& fits)
{
    std::vector<std::string> entries;
    while (!result.empty() && !fits(result)) {
        // Widths grow with length, so the longest fitting part is found by
        // halving the range.
        std::size_t low = 1;
        std::size_t high = result.size();
        while (low < high) {
            // Rounded up, or `low = mid` could stand still with two candidates left. If six of ten
            // characters fit, 6 succeeds, 8 and 7 fail, and the entry gets six.
            const std::size_t mid = (low + high + 1) / 2;
            if (fits(result.substr(0, mid)))
                low = mid;
            else
                high = mid - 1;
        }
        entries.emplace_back(result.substr(0, low));
        result.remove_prefix(low);
    }
    // An empty result still gives one empty entry.
    if (!result.empty() || entries.empty()) entries.emplace_back(result);
    return entries;
}

} // namespace tovk
