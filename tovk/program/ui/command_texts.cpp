/*
 * Supplies the editor's list texts and maps a list position to the dialog it opens. The link
 * between text and dialog is position only, so a text moved in a list needs the matching change in
 * the enum or the template table.
 */
#include "tovk/program/ui/command_texts.h"

namespace tovk::texts {

// The order must follow the Command enum: index 9, for example, is both kLoop and the "Wiederhole"
// text.
QStringList commandTexts()
{
    return {
        QStringLiteral("Ausgang ... = ..."),
        QStringLiteral("Ausgänge = ..."),
        QStringLiteral("Zahl ..."),
        QStringLiteral("Warte ... Sekunden"),
        QStringLiteral("Uhr Start"),
        QStringLiteral("Uhr Stop"),
        QStringLiteral("Neues Blatt"),
        QStringLiteral("Signalton"),
        QStringLiteral("Schreibe ..."),
        QStringLiteral("Wiederhole Bis ..."),
        QStringLiteral("Wenn ... Dann Sonst EndeWenn"),
    };
}

QStringList conditionTexts()
{
    return {
        QStringLiteral("Tastendruck"),       QStringLiteral("Zahl ..."),         QStringLiteral("A-Eingang ..."),
        QStringLiteral("B-Eingang ..."),     QStringLiteral("C-Eingang ..."),    QStringLiteral("D-Eingang ..."),
        QStringLiteral("Eingänge ..."),      QStringLiteral("Eingang ..."),      QStringLiteral("StartTaster ..."),
        QStringLiteral("Zeit ... Sekunden"), QStringLiteral("Durchläufe = ..."),
    };
}

QString writeExample()
{
    return QStringLiteral("'A = ' A-Eingang '  Zeit = ' Zeit");
}

std::optional<resources::DialogTemplate> commandTemplate(int c)
{
    using enum resources::DialogTemplate;
    switch (c) {
    case kOutput: return Output;
    case kOutputs: return Outputs;
    case kZahl: return Zahl;
    case kWait: return Wait;
    case kWrite: return Write;
    case kLoop:
    // A loop and a decision each need just a condition, so both open the same chooser.
    case kDecision: return ConditionChooser;
    default: return std::nullopt;
    }
}

std::optional<resources::DialogTemplate> conditionTemplate(int n)
{
    using enum resources::DialogTemplate;
    // Entry 50, "Tastendruck", opens none.
    static constexpr resources::DialogTemplate templates[] = {
        ZahlCondition,   AInputCondition, BInputCondition,      CInputCondition, DInputCondition,
        InputsCondition, InputCondition,  StartButtonCondition, TimeCondition,   RunCountCondition,
    };
    // The table starts at entry 51, hence the shift by one: 51 gives i = 1 and the first template,
    // 60 gives i = 10 and the last. Entry 50 gives 0 and returns none.
    const int i = n - kFirstCondition;
    if (i < 1 || i > 10) return std::nullopt;
    return templates[i - 1];
}

} // namespace tovk::texts
