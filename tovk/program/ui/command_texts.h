#pragma once

#include "tovk/resources/dialog_ids.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tovk::texts {

// The command list of the editor (string-table entries 0 to 10).
inline constexpr int kCommandCount = 11;
enum Command {
    kOutput = 0,
    kOutputs,
    kZahl,
    kWait,
    kClockStart,
    kClockStop,
    kNewSheet,
    kBeep,
    kWrite,
    kLoop,
    kDecision,
};
QStringList commandTexts();

// The condition chooser's list (entries 50 to 60), index 0 is entry 50.
inline constexpr int kFirstCondition = 50;
QStringList conditionTexts();

// The example write text offered in the write dialog (entry 2027).
QString writeExample();

// The dialog template of command `c` (0 to 10) or of condition list entry
// `n` (50 to 60); none when it opens none.
std::optional<resources::DialogTemplate> commandTemplate(int c);
std::optional<resources::DialogTemplate> conditionTemplate(int n);

} // namespace tovk::texts
