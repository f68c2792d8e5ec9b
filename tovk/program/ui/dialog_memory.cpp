/*
 * Keeps the last operand per dialog and falls back to a fixed starting value until one has been
 * remembered.
 */
#include "tovk/program/ui/dialog_memory.h"

#include "tovk/program/ui/dialog_rules.h"

namespace tovk {

using resources::DialogTemplate;

namespace {

std::string firstUse(DialogTemplate dialog)
{
    switch (dialog) {
    case DialogTemplate::Outputs: return "OIOI";
    case DialogTemplate::Zahl: return "255";
    case DialogTemplate::Wait: return "2.5";
    case DialogTemplate::TimeCondition: return "5.0";
    case DialogTemplate::RunCountCondition: return "10";
    default: return "127"; // the comparisons F_1 … F_4, F_C, F_D
    }
}

} // namespace

std::string DialogMemory::operand(DialogTemplate dialog) const
{
    // Uses find so that asking stores nothing; a dialog counts as unused until remember is called
    // for it.
    const auto found = operands.find(dialog);
    return found != operands.end() ? found->second : firstUse(dialog);
}

void DialogMemory::remember(DialogTemplate dialog, const std::string& operand)
{
    // Replaces the earlier operand, after cutting the new one to kMaxRememberedLength.
    operands[dialog] = rememberedForm(operand);
}

} // namespace tovk
