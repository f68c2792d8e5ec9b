#include "tovk/program/ui/dialog_memory.h"

#include "tovk/program/ui/dialog_rules.h"

namespace tovk {

namespace {

std::string firstUse(const std::string& templateName)
{
    if (templateName == "P_1")
        return "OIOI";
    if (templateName == "P_2")
        return "255";
    if (templateName == "P_4")
        return "2.5";
    if (templateName == "F_6")
        return "5.0";
    if (templateName == "F_7")
        return "10";
    return "127"; // the comparisons F_1 … F_4, F_C, F_D
}

} // namespace

std::string DialogMemory::operand(const std::string& templateName) const
{
    const auto found = operands.find(templateName);
    return found != operands.end() ? found->second : firstUse(templateName);
}

void DialogMemory::remember(const std::string& templateName, const std::string& operand)
{
    operands[templateName] = rememberedForm(operand);
}

} // namespace tovk
