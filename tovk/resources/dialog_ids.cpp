/*
 * Holds the one table that pairs a DialogTemplate with its template name, and looks names up in it
 * by a linear search.
 */
#include "tovk/resources/dialog_ids.h"

#include <array>
#include <utility>

namespace tovk::resources {

namespace {

using enum DialogTemplate;

// A new dialog needs a row and a higher count: too few rows would still compile and leave entries
// of {Output, null pointer} at the end.
constexpr std::array<std::pair<DialogTemplate, const char*>, 29> kTemplateNames{{
    {Output, "P_0"},
    {Outputs, "P_1"},
    {Zahl, "P_2"},
    {Wait, "P_4"},
    {Write, "P_8"},
    {ConditionChooser, "DIALOG_F"},
    {ZahlCondition, "F_1"},
    {AInputCondition, "F_2"},
    {BInputCondition, "F_3"},
    {CInputCondition, "F_C"},
    {DInputCondition, "F_D"},
    {InputsCondition, "F_4"},
    {InputCondition, "F_5"},
    {StartButtonCondition, "F_T"},
    {TimeCondition, "F_6"},
    {RunCountCondition, "F_7"},
    {ProgramEditor, "NCTREE"},
    {ProgramInfo, "INFOTREE"},
    {Run, "RUN"},
    {RunWithResults, "DIALOG_NCRUN"},
    {InputsOutputs, "TESTTREE"},
    {TimeRecorder, "YTTREE"},
    {XyRecorder, "XYTREE"},
    {InputLogger, "DATATREE"},
    {Settings, "COMTREE"},
    {About, "OVERTREE"},
    {FileSelection, "SELECTOR"},
    {SaveQuestion, "SICHDAT"},
    {Export, "EXPORT"},
}};

} // namespace

QString templateName(DialogTemplate dialog)
{
    for (const auto& [entry, name] : kTemplateNames)
        if (entry == dialog) return QString::fromLatin1(name);
    // A value without a row gives a null QString.
    return {};
}

} // namespace tovk::resources
