#pragma once

#include <map>
#include <string>

class QString;

namespace tovk {

// What the command and condition dialogs remember from one use to the
// next, as long as the program runs: the operand last accepted per dialog
// template (P_1, P_2, P_4, F_1 … F_7, ...), the last write text, and the
// condition chooser's last entry. Texts are Windows-1252 bytes.
struct DialogMemory {
    std::map<std::string, std::string> operands;
    std::string writeText = "Zeit";
    int chooserEntry = 0; // 0: "Tastendruck"

    // The remembered operand of `templateName`, or its first-use value.
    std::string operand(const std::string& templateName) const;
    void remember(const std::string& templateName, const std::string& operand);
};

} // namespace tovk
