#pragma once

#include <string_view>

namespace tovk {

enum class StatementKind {
    Nothing,    // not recognised, or the head and end lines: does nothing
    Comment,    // ";" or "!" behind the indentation
    Output,     // "Ausgang 0 = O"
    Outputs,    // "Ausgänge = IOIO"
    Zahl,       // "Zahl + 2"
    Wait,       // "Warte 2.5 Sekunden"
    ClockStart, // "Uhr Start"
    ClockStop,  // "Uhr Stop"
    Beep,       // "Signalton"
    NewSheet,   // "Neues Blatt"
    Write,      // "Schreibe ..."
    Repeat,     // "Wiederhole "
    Until,      // "Bis " condition
    If,         // "Wenn " condition " Dann"
    Else,       // "Sonst"
    End,        // "EndeWenn"
};

// A recognised statement. The views point into the line that was
// recognised, which must outlive this.
struct Statement {
    StatementKind kind = StatementKind::Nothing;
    std::string_view outputWord{}; // Output: "0".."3" or "Zufallswert"
    char letter = 0;               // Output: 'O', 'I', 'T'
    char op = 0;                   // Zahl: the operator character
    std::string_view operand{};    // Zahl, Outputs: the located operand
    double seconds = 0;            // Wait
    std::string_view argument{};   // Write: the write text; Until, If: the condition text
};

// Statement recognition as the interpreter does it: keywords in a fixed
// order, each over its own number of significant characters, all
// case-sensitive except "Schreibe"; a keyword whose argument pattern does
// not fit lets the next keyword try.
Statement recognizeStatement(std::string_view line);

} // namespace tovk
