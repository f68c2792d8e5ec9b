#pragma once

#include "tovk/program/operand.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovk {

// The write text of "Schreibe": quoted literal pieces and keywords that
// stand for current values, optionally followed by ",B" (all values as bit
// patterns) or ",D" (all decimal). Texts are Windows-1252 bytes.

enum class WriteItem {
    Literal,
    Zahl,
    Zufallswert,
    AEingang,
    BEingang,
    CEingang,
    DEingang,
    Eingaenge,
    Zeit,
    Eingang0,
    Eingang1,
    Eingang2,
    Eingang3,
};

struct WriteToken {
    WriteItem item = WriteItem::Literal;
    std::string_view literal; // Literal: the text between the quotes
};

struct WriteScan {
    std::vector<WriteToken> tokens;
    // The scan reached the end of the text: no character ended it and no
    // quoted piece was left open.
    bool complete = false;
    // Where the scan stopped: the character that ended it, the quote of the
    // piece left open, or the end of the text.
    std::size_t end = 0;
};

// The scan, without looking at any value.
WriteScan scanWriteText(std::string_view text);

// Validation for the write dialog (which keeps the format suffix apart).
bool isValidWriteText(std::string_view text);

// The three write-format flags of the settings: bit pattern or decimal.
struct WriteFormats {
    bool zahlInBits = true;
    bool inputsInBits = true;
    bool analogInBits = false;
};

// The formats for one statement: ",B" or ",D" at the end of a text longer
// than three characters overrides all three.
WriteFormats formatsFor(std::string_view text, WriteFormats settings);

// The values a write text reads; keyword operands plus the stopwatch.
class WriteValues : public OperandValues {
public:
    // Elapsed seconds after a stopwatch update.
    virtual double stopwatchSeconds() = 0;
};

// "%3d", or four letters I/O for bits 3..0.
std::string formatDecimal(int value);
std::string formatBits(int value);

// The result text of a write statement. An invalid text writes what the scan
// produced up to where it ended.
std::string evaluateWriteText(std::string_view text, WriteFormats settings, WriteValues& values);

// Splits a result into result-window entries: while the rest does not fit,
// the longest leading part that fits (at least one character) becomes an
// entry. Read one after the other the entries give the result exactly.
std::vector<std::string> wrapResult(std::string_view result, const std::function<bool(std::string_view)>& fits);

} // namespace tovk
