#include "tovk/program/ui/command_texts.h"

namespace tovk::texts {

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
        QStringLiteral("Tastendruck"),
        QStringLiteral("Zahl ..."),
        QStringLiteral("A-Eingang ..."),
        QStringLiteral("B-Eingang ..."),
        QStringLiteral("C-Eingang ..."),
        QStringLiteral("D-Eingang ..."),
        QStringLiteral("Eingänge ..."),
        QStringLiteral("Eingang ..."),
        QStringLiteral("StartTaster ..."),
        QStringLiteral("Zeit ... Sekunden"),
        QStringLiteral("Durchläufe = ..."),
    };
}

QString writeExample()
{
    return QStringLiteral("'A = ' A-Eingang '  Zeit = ' Zeit");
}

QString commandTemplate(int c)
{
    switch (c) {
    case kOutput: return QStringLiteral("P_0");
    case kOutputs: return QStringLiteral("P_1");
    case kZahl: return QStringLiteral("P_2");
    case kWait: return QStringLiteral("P_4");
    case kWrite: return QStringLiteral("P_8");
    case kLoop:
    case kDecision: return QStringLiteral("DIALOG_F");
    default: return {};
    }
}

QString conditionTemplate(int n)
{
    static const char* const names[] = {"", "F_1", "F_2", "F_3", "F_C", "F_D", "F_4", "F_5", "F_T", "F_6", "F_7"};
    const int i = n - kFirstCondition;
    return i >= 1 && i <= 10 ? QString::fromLatin1(names[i]) : QString();
}

} // namespace tovk::texts
