#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovk {

// The text rules of the command and condition dialogs, apart from their
// widgets. Texts are Windows-1252 bytes.

// The words of a line: the pieces between runs of blanks and tabs. Word n
// counts from 1; a word that is not there is empty.
std::vector<std::string_view> wordsOf(std::string_view line);
std::string_view wordOf(std::string_view line, int n);

// Which letters make a bit pattern: the command dialogs also take "T".
enum class PatternLetters { Command, Condition };

// The operand check of the "Ausgänge", "Zahl" and comparison dialogs: the
// accepted operand (in capitals, a keyword written out in full, a pattern
// cut to 8 letters), or nullopt.
std::optional<std::string> validateOperand(std::string_view text, PatternLetters letters);

// A decimal number as the dialogs read it: "," counts as the decimal
// point, leading blanks are skipped and text behind the number ignored.
std::optional<double> readDecimal(std::string_view text);
// Seconds of a wait or a time condition: a number from 0 to 60.
std::optional<double> readSeconds(std::string_view text);
// A leading decimal integer (blanks in front skipped).
std::optional<long> readInteger(std::string_view text);

// The shortest decimal form of a number (printf "%g"), always with "." as
// the decimal point whatever the locale.
std::string shortestDecimal(double value);

// A dialog's template text around its operands: the text up to the first
// "." and the text behind the last ("Warte " and " Sekunden").
std::string templatePrefix(std::string_view templateText);
std::string templateSuffix(std::string_view templateText);

// Remembered operands are kept to this many characters.
inline constexpr std::size_t kMaxRememberedLength = 19;
std::string rememberedForm(std::string_view text);

// What is wrong with a write text, for the hint under the write dialog's
// field (Windows-1252): the empty text, a quote left open (of the kind that
// opened it), a format suffix typed into the text, an input number out of
// range, or the word the scan stopped at. Empty for a valid text.
std::string writeTextProblem(std::string_view text);

// The command time typed in the program info: seconds with "." or ",";
// milliseconds truncated toward zero, 0 when no number can be read, kept
// within what the 16-bit field holds.
std::uint16_t commandTimeFromText(std::string_view text);

} // namespace tovk
