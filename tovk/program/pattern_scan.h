#pragma once

#include <optional>
#include <string_view>

namespace tovk {

// Reads a line against an argument pattern such as "Ausgang %s = %c", one
// item at a time, with the rules the patterns are written in: a blank in
// the pattern takes any run of white space (also none), "%c" one character,
// "%s" a word up to the next white space, "%lf" a decimal number, "%d" a
// decimal integer; the items that skip white space first do so as well.
// Text behind the last item is never looked at.
class PatternScan {
public:
    explicit PatternScan(std::string_view text) : rest_(text) {}

    bool literal(std::string_view word);
    void blanks();
    std::optional<char> character();
    std::optional<std::string_view> word();
    std::optional<double> number();
    std::optional<long> integer();

    // " %c": white space, then one character (an operator, an input).
    std::optional<char> characterAfterBlanks();
    // " = %c": white space, "=", white space, then one character.
    std::optional<char> characterAfterEquals();

    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

bool isWhiteSpace(char c);

} // namespace tovk
