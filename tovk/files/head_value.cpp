/*
 * Converts values to and from the text of a head line and looks them up by section and key.
 * Writing folds each line break into one byte and puts a second pair of quotes around a value that
 * is quoted itself; the lookup takes one pair off again. Names are trimmed and compared without
 * case, but values keep their blanks. The functions share no state.
 */
#include "tovk/files/head_value.h"

#include <cctype>

namespace tovk {

namespace {

std::string_view trimmedBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool sameName(std::string_view a, std::string_view b)
{
    a = trimmedBlanks(a);
    b = trimmedBlanks(b);
    if (a.size() != b.size()) return false;
    // The casts matter for bytes from 0x80 up: std::tolower is undefined for negative values other
    // than EOF.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool inEnclosingQuotes(std::string_view value)
{
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trimmedBlanks(line);
    if (!line.starts_with('[')) return std::nullopt;
    // Text behind the bracket is ignored, so "[Tovik] x" also names Tovik.
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return line.substr(1, close - 1);
}

} // namespace

std::string headLineValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
            continue; // CR LF is one line break: the LF writes it
        out += c == '\r' || c == '\n' ? kHeadLineBreak : c;
    }
    // The reader drops one pair of enclosing quotes; a value that has them
    // itself keeps them inside one more pair.
    if (inEnclosingQuotes(out)) out = '"' + out + '"';
    return out;
}

std::string descriptionFromHead(std::string_view written)
{
    std::string out;
    out.reserve(written.size());
    for (const char c : written) {
        if (c == kHeadLineBreak)
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> findHeadValue(const std::vector<std::string_view>& headLines, std::string_view section,
                                         std::string_view key)
{
    bool inSection = false;
    bool sectionSeen = false;
    for (const std::string_view line : headLines) {
        // Once the section has been entered, the next header of any name ends the search.
        if (const auto name = sectionName(line)) {
            // Only the first section of that name counts.
            if (inSection) return std::nullopt;
            inSection = !sectionSeen && sameName(*name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection) continue;
        // The first "=" separates key and value: "INFO=a=b" gives "a=b".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || !sameName(line.substr(0, equals), key)) continue;
        std::string_view value = line.substr(equals + 1);
        // Undoes the extra pair of headLineValue: ""7b"" becomes "7b" with its own quotes kept. A
        // lone quote is too short to be a pair and stays.
        if (inEnclosingQuotes(value)) value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

int headNumber(std::string_view value)
{
    value = trimmedBlanks(value);
    // The digits must follow the sign directly: "-25536" gives -25536, but "- 5" gives 0.
    const bool negative = value.starts_with('-');
    if (negative) value.remove_prefix(1);
    long number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') break;
        number = number * 10 + (c - '0');
        if (number > 1'000'000'000) break; // far beyond any 16-bit field
    }
    return static_cast<int>(negative ? -number : number);
}

} // namespace tovk
