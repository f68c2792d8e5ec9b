#pragma once

#include "tovk/resources/dialog_ids.h"

#include <map>
#include <string>

namespace tovk {

// What the command and condition dialogs remember from one use to the
// next, as long as the program runs: the operand last accepted per dialog
// template (P_1, P_2, P_4, F_1 … F_7, ...), the last write text, and the
// condition chooser's last entry. Texts are Windows-1252 bytes.
struct DialogMemory {
    std::map<resources::DialogTemplate, std::string> operands;
    std::string writeText = "Zeit";
    int chooserEntry = 0; // 0: "Tastendruck"

    // The remembered operand of `templateName`, or its first-use value.
    std::string operand(resources::DialogTemplate dialog) const;
    void remember(resources::DialogTemplate dialog, const std::string& operand);
};

} // namespace tovk
