/*
 * Turns the arguments after the program name into a CommandLine and holds the German usage text.
 * The arguments are read from left to right: options of Qt are passed over, those of setup fill
 * the fields, and the first fault puts a message in `error` and ends the reading. Fields filled
 * before a fault keep their values, so a caller must look at `error` first.
 */
#include "command_line.h"

#include <set>
#include <string_view>

namespace setup {

std::string usage(std::string_view program)
{
    const std::string name(program);
    return "Aufruf: " + name + " [--silent [--target VERZEICHNIS] [--source VERZEICHNIS] [--group NAME]]\n" +
           "       " + name +
           " --version | --help\n"
           "  ohne Optionen       Installation mit den vier Dialogen\n"
           "  --silent            Installation ohne Dialoge; Fehlermeldungen auf der Standardfehlerausgabe,\n"
           "                      die Schlussmeldung auf der Standardausgabe,\n"
           "                      Ende mit 0 nach Erfolg, 1 nach einer Fehlermeldung\n"
           "  --target VERZ.      Zielverzeichnis, vollständig oder mit ~/ für das Benutzerverzeichnis\n"
           "                      (sonst DIEKUBEL im Benutzerverzeichnis)\n"
           "  --source VERZ.      Verzeichnis mit SETUP.LOG (sonst das aktuelle oder das von setup)\n"
           "  --group NAME        Name der Programmgruppe (sonst Varnat)\n"
           "  --version           Version zeigen und beenden\n"
           "  --help              diese Hilfe\n";
}

namespace {

// The options that Qt takes for itself (with one dash or two); the line is
// read before Qt starts, so they are passed over here.
const std::set<std::string, std::less<>> kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry", "qwindowicon",  "qwindowtitle",
    "display",  "geometry",           "style",         "stylesheet", "session",         "qmljsdebugger"};
// These stand alone: only the option itself is skipped, and the argument after it is read as
// usual.
const std::set<std::string, std::less<>> kQtOptions = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Both "--style" and "-style" give "style". A word without a dash gives an empty view, which is in
// neither Qt set, so it ends up as an unknown option. The view points into `argument` and must not
// outlive it.
std::string_view withoutDashes(std::string_view argument)
{
    if (argument.starts_with("--")) return argument.substr(2);
    if (argument.starts_with("-")) return argument.substr(1);
    return {};
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        const std::string_view qtName = withoutDashes(argument);
        if (kQtOptions.contains(qtName)) continue;
        if (kQtOptionsWithValue.contains(qtName)) {
            // Steps over the option's value: in "-style fusion --silent" the index goes from 0 to
            // 1 here and to 2 in the loop head. When the value is missing the loop simply ends,
            // without an error.
            ++i;
            continue;
        }
        // Takes the next argument as it stands, even when it is empty or begins with a dash. `has`
        // records that the option was given, so an empty value still differs from an option left
        // out.
        auto value = [&](bool& has, std::string& into) {
            if (i + 1 >= arguments.size()) {
                line.error = "Zur Option " + argument + " fehlt der Wert.";
                return;
            }
            // Which of two would be meant cannot be told.
            if (has) {
                line.error = "Die Option " + argument + " ist mehrfach angegeben.";
                return;
            }
            has = true;
            into = arguments[++i];
        };
        if (argument == "--silent")
            line.silent = true;
        else if (argument == "--help" || argument == "-h")
            line.help = true;
        else if (argument == "--target")
            value(line.hasTarget, line.target);
        else if (argument == "--source")
            value(line.hasSource, line.source);
        else if (argument == "--group")
            value(line.hasGroup, line.group);
        else
            line.error = "Unbekannte Option " + argument + ".";
    }
    return line;
}

} // namespace setup
