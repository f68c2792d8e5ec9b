/*
 * Turns the arguments of one start into a CommandLine that holds either an action with its options
 * or the text of a refusal. main() first passes the arguments through withoutQtOptions, because
 * the parser here refuses every option it does not know. readCommandLine then parses, answers
 * help, checks for repeated options and surplus files, and reads the values one by one. The first
 * failed check returns through refusal(), and printing and exit codes are left to the caller.
 */
#include "tovk/app/command_line.h"

#include "serial/serial_port.h"
#include "tovk/shell/main_window.h"

#include <QCommandLineParser>

#include <utility>

namespace tovk {

namespace {

// The instruments by their short names, for --open.
int instrumentCommand(const QString& name)
{
    const std::pair<const char*, int> names[] = {
        {"panel", mainmenu::kInputsOutputs},
        {"time", mainmenu::kTimeRecorder},
        {"xy", mainmenu::kXyRecorder},
        {"logger", mainmenu::kInputLogger},
    };
    // The match is exact and case-sensitive: "xy" is found, "XY" is not.
    for (const auto& [shortName, command] : names)
        if (name == QLatin1String(shortName)) return command;
    // 0 stands for an unknown name here and for "open nothing" in StartOptions::openCommand, so no
    // command in the table may be 0.
    return 0;
}

// Starts from a fresh CommandLine, so options gathered before the failure do not reach the caller.
CommandLine refusal(const QString& message)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.message = message;
    return line;
}

// QCommandLineParser's own "Unknown option" and "Missing value" texts are
// English without Qt's translations; these say it in German always.
QString parseError(const QCommandLineParser& parser)
{
    // Filled by parse(), so this function is only useful after parse() has failed.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        // The parser reports names without their dashes, so they are put back by length: "x"
        // becomes "-x", "foo" becomes "--foo". A single dash before a word is read as a bundle of
        // letters, so "-port" is reported as "-p".
        return QStringLiteral("Unbekannte Option: %1%2 (--help zeigt alle Optionen)")
            .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
    }
    return parser.errorText();
}

} // namespace

// The order of the checks decides which message wins when several things are wrong: "--port COM9
// --simulate" is refused for the port, not for the combination.
CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tovik: Messen, Steuern und Programmieren mit dem Kubel"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Diese Hilfe zeigen und beenden."));
    // Nothing below reads this option: main() answers it beforehand. It is registered so that the
    // help lists it.
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Die Version zeigen und beenden."));
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Für diesen Start die Simulation benutzen."));
    // The third argument, the value's name, is what makes the parser demand a value; without one
    // the option is a mere switch.
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Für diesen Start diese Schnittstelle benutzen (COM1 … COM4)."),
                                  QStringLiteral("COMn"));
    const QCommandLineOption settings(QStringLiteral("settings"),
                                      QStringLiteral("Diese Einstellungsdatei statt TOVKUB.INI benutzen."),
                                      QStringLiteral("DATEI"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Nach dem Start dieses Gerät öffnen: panel, time, xy oder logger."),
                                  QStringLiteral("GERÄT"));
    const QCommandLineOption listPorts(
        QStringLiteral("list-ports"),
        QStringLiteral("Die vorhandenen seriellen Schnittstellen und COM1 … COM4 zeigen und beenden."));
    const QCommandLineOption checkLink(
        QStringLiteral("check-link"),
        QStringLiteral("Die Verbindung zum Kubel Schritt für Schritt prüfen (an COMn, sonst an --port oder der "
                       "gespeicherten Schnittstelle) und beenden."));
    parser.addOptions({help, version, simulate, port, settings, open, listPorts, checkLink});
    parser.addPositionalArgument(QStringLiteral("DATEI.TVK"),
                                 QStringLiteral("Dieses Programm im Programmeditor öffnen."),
                                 QStringLiteral("[DATEI.TVK]"));
    // Positional arguments are declared for the help text alone; the parser does not limit their
    // number. The leading bar makes the usage line read "[DATEI.TVK] | [DATEI.csv]".
    parser.addPositionalArgument(
        QStringLiteral("DATEI.csv"),
        QStringLiteral("Oder diese Messung in dem Schreiber öffnen, der sie aufgezeichnet hat."),
        QStringLiteral("| [DATEI.csv]"));

    // parse() only records what it finds, whereas process() would print and end the program by
    // itself.
    if (!parser.parse(arguments)) return refusal(parseError(parser));
    // Comes after parsing but before the value checks: "--help --port COM9" still shows the help,
    // while "--help --foo" is refused.
    if (parser.isSet(help)) {
        CommandLine line;
        line.action = CommandLine::Action::Help;
        line.message = parser.helpText();
        return line;
    }
    // Given twice, an option would silently lose one of its values.
    for (const QCommandLineOption* once : {&port, &settings, &open})
        if (parser.values(*once).size() > 1)
            return refusal(QStringLiteral("--%1 darf nur einmal angegeben werden.").arg(once->names().first()));
    // Also holds for --check-link, whose COMn arrives as a positional argument.
    if (parser.positionalArguments().size() > 1)
        return refusal(QStringLiteral("Es kann nur eine Programmdatei geöffnet werden."));

    CommandLine line;
    StartOptions& options = line.options;
    options.simulate = parser.isSet(simulate);
    // Empty when the option is absent, which StartOptions takes as the usual file.
    options.settingsFile = parser.value(settings);
    if (parser.isSet(port)) {
        const int number = kubel::serial::comPortNumber(parser.value(port).toStdString());
        if (number == 0) return refusal(QStringLiteral("--port erwartet COM1, COM2, COM3 oder COM4."));
        if (options.simulate) return refusal(QStringLiteral("--port und --simulate schließen sich aus."));
        // Rebuilt from the number, so later code sees one spelling whatever the user typed.
        options.port = QStringLiteral("COM%1").arg(number);
    }
    if (parser.isSet(open)) {
        options.openCommand = instrumentCommand(parser.value(open));
        if (options.openCommand == 0) return refusal(QStringLiteral("--open erwartet panel, time, xy oder logger."));
    }
    // Must stay ahead of the file handling, which would take the COM2 of "--check-link COM2" for a
    // program file.
    if (parser.isSet(checkLink)) {
        line.action = CommandLine::Action::CheckLink;
        // The number from --port is the default and a positional COMn replaces it: "--port COM3
        // --check-link COM2" sets 3 first, then 2.
        options.checkLinkPort = kubel::serial::comPortNumber(options.port.toStdString());
        if (!parser.positionalArguments().isEmpty()) {
            const int number = kubel::serial::comPortNumber(parser.positionalArguments().first().toStdString());
            if (number == 0) return refusal(QStringLiteral("--check-link erwartet COM1, COM2, COM3 oder COM4."));
            options.checkLinkPort = number;
        }
        return line;
    }
    if (!parser.positionalArguments().isEmpty()) {
        const QString file = parser.positionalArguments().first();
        // RUN.CSV counts as a measurement too; every other name, with or without an ending, is
        // taken as a program.
        if (file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
            options.measurementFile = file;
        } else {
            options.programFile = file;
            // An empty argument ("") gets this far, and an empty programFile would otherwise mean
            // a new program.
            if (options.programFile.isEmpty()) return refusal(QStringLiteral("Der Name der Programmdatei ist leer."));
        }
    }
    // Set last, so a wrong --port or --open is refused even when only the list was asked for.
    if (parser.isSet(listPorts)) line.action = CommandLine::Action::ListPorts;
    return line;
}

// An option of tovk's own must not share a name with the lists below, or it would vanish before
// readCommandLine sees it. Example: tovk -style fusion --port COM2 becomes tovk --port COM2.
QStringList withoutQtOptions(const QStringList& arguments)
{
    // The options of QGuiApplication, QApplication and the xcb platform,
    // with one dash or two; those of the first list take a value.
    static const QStringList withValue{QStringLiteral("platform"),
                                       QStringLiteral("platformpluginpath"),
                                       QStringLiteral("platformtheme"),
                                       QStringLiteral("plugin"),
                                       QStringLiteral("qwindowgeometry"),
                                       QStringLiteral("geometry"),
                                       QStringLiteral("qwindowicon"),
                                       QStringLiteral("icon"),
                                       QStringLiteral("qwindowtitle"),
                                       QStringLiteral("title"),
                                       QStringLiteral("session"),
                                       QStringLiteral("display"),
                                       QStringLiteral("name"),
                                       QStringLiteral("style"),
                                       QStringLiteral("stylesheet"),
                                       QStringLiteral("qmljsdebugger")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                   QStringLiteral("dograb"), QStringLiteral("sync")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The program's name stays whatever it looks like, since the parser skips the first entry.
        // Plain words and "--" are not options and pass through.
        if (i == 0 || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--")) {
            kept << argument;
            continue;
        }
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        // Only the part before "=" is looked up, so "-style=fusion" is found as "style".
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool inlineValue = equals >= 0;
        if (inlineValue) name.truncate(equals);
        // A flag with a value, such as "--sync=1", is not dropped here and goes on to the parser,
        // which refuses it.
        if (flags.contains(name) && !inlineValue) continue;
        if (withValue.contains(name)) {
            // If the option is the last argument, this only moves the index past the end and the
            // loop stops.
            if (!inlineValue) ++i; // the value behind it is Qt's too
            continue;
        }
        kept << argument;
    }
    return kept;
}

} // namespace tovk
