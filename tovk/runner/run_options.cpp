/*
 * Turns the arguments into a RunOptions in one pass, with options and the program file in any
 * order. A wrong command line is reported as text in the error field while parsing goes on, so the
 * caller must test that field before it uses the others. Whether a program file is needed at all
 * is decided only after the last argument.
 */
#include "tovk/runner/run_options.h"

#include "tovk/batch/option_arguments.h"

namespace tovk {

// Keep this text in step with the parser below and with the exit codes in main.cpp; main prints it
// for a help request and after a parse error.
const char* const kRunUsage = "Aufruf: tovk-run [--simulate | --card | --port COM1..COM4] [--no-delay]\n"
                              "                 [--settings DATEI] [--format-zahl dez|bin]\n"
                              "                 [--format-eingaenge dez|bin] [--format-analog dez|bin]\n"
                              "                 [--trace] [--outputs-off] [--timeline DATEI.csv|-] PROGRAMM.TVK\n"
                              "       tovk-run [--settings DATEI] --list-ports\n"
                              "  --trace        jede ausgeführte Zeile auf die Standardfehlerausgabe:\n"
                              "                 \"Zeilennummer: Anweisung  [Zahl=…]\", in Schleifen mit [Durchlauf=…]\n"
                              "  --outputs-off  beim Abbruch (Strg-C) alle Ausgänge aus\n"
                              "  --timeline DATEI.csv\n"
                              "                 den Ablauf des Laufs als CSV in DATEI.csv schreiben (- für die\n"
                              "                 Standardausgabe, hinter die Ergebnisse): Zeit, Zeile, Anweisung,\n"
                              "                 Ereignis, Wert\n"
                              "  --list-ports   die vorhandenen seriellen Schnittstellen und COM1 bis COM4 zeigen\n"
                              "Ende: 0 Programm beendet, 1 Datei nicht lesbar oder Aufruf falsch,\n"
                              "      3 kein Kubel: Schnittstelle oder Einstellungsdatei nicht zu öffnen,\n"
                              "        oder die Verbindung zum Kubel unterbrochen,\n"
                              "      4 Fehler im Programm (Wenn-Dann-Sonst-Fehler..., Sonst-Fehler...,\n"
                              "        Mehr als 100 ... ineinander.), 130 mit Strg+C abgebrochen\n";

namespace {

// True stands for bits, false for decimal; nullopt marks a word that is neither, such as "hex".
// The comparison is case-sensitive.
std::optional<bool> formatValue(const std::string& value)
{
    if (value == "bin") return true;
    if (value == "dez") return false;
    return std::nullopt;
}

} // namespace

RunOptions parseRunOptions(const std::vector<std::string>& arguments)
{
    RunOptions options;
    bool linkChosen = false;
    const auto fail = [&options](std::string text) {
        // The first fault wins: later ones are often just its consequences, and the user sees one
        // reason.
        if (options.error.empty()) options.error = std::move(text);
    };
    const auto chooseLink = [&](RunOptions::Link link) {
        // Counts choices, not differences, so even "--simulate --simulate" is refused.
        if (linkChosen) fail("Nur eine der Angaben --simulate, --card und --port ist erlaubt.");
        linkChosen = true;
        options.link = link;
    };

    OptionArguments args(arguments, fail);
    while (args.next()) {
        const std::string& arg = args.name();
        const auto value = [&args] { return args.value(); };
        const auto format = [&](std::optional<bool>& target) {
            if (const auto v = value()) {
                target = formatValue(*v);
                // After a wrong word the target is empty again, the same as an option not given;
                // only the error tells the two apart.
                if (!target) fail("Zu " + arg + " gehört dez oder bin, nicht " + *v + ".");
            }
        };
        // A new option without a value must be listed here as well as in the chain below, or
        // "--option=1" would be accepted and its value silently dropped.
        const bool takesNoValue = arg == "--simulate" || arg == "--card" || arg == "--no-delay" || arg == "--trace" ||
                                  arg == "--outputs-off" || arg == "--list-ports";
        if (takesNoValue && args.hasInlineValue()) {
            fail("Zu " + arg + " gehört kein Wert.");
        } else if (arg == "--simulate") {
            chooseLink(RunOptions::Link::Simulation);
        } else if (arg == "--card") {
            chooseLink(RunOptions::Link::Card);
        } else if (arg == "--port") {
            // The link is chosen before the value is looked at, so "--simulate --port COM9"
            // complains about the two links and not about the port.
            chooseLink(RunOptions::Link::Port);
            if (const auto v = value()) {
                if (const auto port = portValue(*v))
                    options.port = *port;
                else
                    fail("Unbekannte Schnittstelle " + *v + " (COM1 bis COM4).");
            }
        } else if (arg == "--list-ports") {
            options.listPorts = true;
        } else if (arg == "--no-delay") {
            options.noDelay = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--outputs-off") {
            options.outputsOff = true;
        } else if (arg == "--timeline") {
            if (const auto v = value()) {
                // An empty value can come from "--timeline=" and would otherwise count as a file
                // without a name.
                if (v->empty())
                    fail("Zu --timeline gehört eine Datei oder -.");
                else
                    options.timeline = *v;
            }
        } else if (arg == "--settings") {
            if (const auto v = value()) options.settingsFile = *v;
        } else if (arg == "--format-zahl") {
            format(options.zahlInBits);
        } else if (arg == "--format-eingaenge") {
            format(options.inputsInBits);
        } else if (arg == "--format-analog") {
            // A lone "-" is too short to be an option and falls through to the program file;
            // "--timeline -" does not get here, since its "-" is taken as the value.
            format(options.analogInBits);
        } else if (arg.size() > 1 && arg[0] == '-') {
            fail("Unbekannte Angabe " + arg + ".");
        } else if (!options.program.empty()) {
            fail("Nur eine Programmdatei ist erlaubt.");
        } else {
            options.program = arg;
        }
    }
    // Listing the ports runs nothing and so needs no program. An earlier fault keeps its place,
    // because fail does not overwrite it.
    if (options.program.empty() && !options.listPorts) fail("Die Programmdatei fehlt.");
    return options;
}

} // namespace tovk
