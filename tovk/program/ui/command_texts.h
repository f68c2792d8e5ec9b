#pragma once

#include <QString>
#include <QStringList>

namespace tovk::texts {

// The command list of the editor (string-table entries 0 to 10).
inline constexpr int kCommandCount = 11;
enum Command {
    kOutput = 0, kOutputs, kZahl, kWait, kClockStart, kClockStop, kNewSheet, kBeep, kWrite, kLoop,
    kDecision,
};
QStringList commandTexts();

// The condition chooser's list (entries 50 to 60), index 0 is entry 50.
inline constexpr int kFirstCondition = 50;
QStringList conditionTexts();

// The example write text offered in the write dialog (entry 2027).
QString writeExample();

// The dialog template of command `c` (0 to 10) or of condition list entry
// `n` (50 to 60); empty when it opens none.
QString commandTemplate(int c);
QString conditionTemplate(int n);

} // namespace tovk::texts
