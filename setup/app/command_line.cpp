/*
 * Reads the words after the program name in one pass that stops at the first error. An option that
 * needs a value also consumes the word after it, and its has flag tells a given empty text from an
 * option left out. Folders are not looked up here, and callers must test error before they use the
 * other fields.
 */
#include "command_line.h"

namespace setup {

const char* const kUsage =
    "Aufruf: setup [--silent [--target VERZEICHNIS] [--source VERZEICHNIS] [--group NAME]]\n"
    "  ohne Optionen       Installation mit den vier Dialogen\n"
    "  --silent            Installation ohne Dialoge; Fehlermeldungen auf der Standardfehlerausgabe,\n"
    "                      die Schlussmeldung auf der Standardausgabe,\n"
    "                      Ende mit 0 nach Erfolg, 1 nach einer Fehlermeldung\n"
    "  --target VERZ.      Zielverzeichnis, vollständig oder mit ~/ für das Benutzerverzeichnis\n"
    "                      (sonst DIEKUBEL im Benutzerverzeichnis)\n"
    "  --source VERZ.      Verzeichnis mit SETUP.LOG (sonst das aktuelle oder das von setup)\n"
    "  --group NAME        Name der Programmgruppe (sonst Varnat)\n";

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](bool& has, std::string& into) {
            // With "--silent --target" the second word is at i = 1 and the size is 2, so no value
            // follows and the error ends the loop.
            if (i + 1 >= arguments.size()) {
                line.error = "Zur Option " + argument + " fehlt der Wert.";
                return;
            }
            has = true;
            // Moves i onto the value, so the loop does not read it as an option. In "--group
            // Varnat" i goes from 0 to 1 here and the loop's own step makes it 2.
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
