#pragma once

#include <string_view>

namespace tovk {

enum class ConditionKind {
    Unknown,     // no row matched, or the arguments did not fit: false
    KeyPress,    // "Tastendruck"
    Input,       // "Eingang 2 = I"
    Zahl,        // "Zahl = 127"
    Analog,      // "A-Eingang > B-Eingang" … "D-Eingang ..."
    Inputs,      // "Eingänge = OXOI"
    StartButton, // "StartTaster  = I"
    Time,        // "Zeit > 5 Sekunden"
    Passes,      // "Durchläufe = 10"
};

// A recognised condition; the views point into the recognised text.
struct Condition {
    ConditionKind kind = ConditionKind::Unknown;
    char op = 0;                // Zahl, Analog, Inputs, Time, Passes
    std::string_view operand{}; // Zahl, Analog, Inputs: the located operand
    int channel = 0;            // Analog: 1..4 for A..D
    char input = 0;             // Input: the character naming the input
    char letter = 0;            // Input, StartButton
    double seconds = 0;         // Time
    long count = 0;             // Passes
};

// Condition recognition: blanks and tabs skipped, then rows in a fixed
// order, each keyword over its own number of significant characters,
// case-sensitive. In a decision line the text runs on to " Dann", which the
// patterns never look at.
Condition recognizeCondition(std::string_view text);

} // namespace tovk
