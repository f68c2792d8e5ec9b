/*
 * Turns the arguments into a CommandLine and derives the serial device and its message from it.
 * parseCommandLine reads the arguments in one pass that ends at the first mistake, then checks
 * which of them may stand together. Mistakes come back as German text in `error`, not as
 * exceptions or exit codes. The arguments themselves are kept as well, because the COM port is
 * selected from them later when no --port was given.
 */
#include "korvel/startup/batch_options.h"

#include "korvel/compiler/kubel_serial.h"
#include "serial/serial_port.h"

namespace korvel::startup {

namespace {
// Reads the word after option `i` and moves `i` onto it, so that the caller's ++i goes on with the
// next option. On a mistake `i` and `value` stay as they were.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, std::string& value, std::string& error)
{
    // An empty word counts as missing; a non-empty `value` can therefore mean that the option was
    // given before.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "Nach " + args[i] + " fehlt ein Name.";
        return false;
    }
    // Which of two would be meant cannot be told.
    if (!value.empty()) {
        error = args[i] + " ist mehrfach angegeben.";
        return false;
    }
    value = args[++i];
    return true;
}
} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    line.arguments = arguments;
    std::string strayWord;
    for (std::size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--compile") {
            line.compile = takeValue(arguments, i, line.source, line.error);
        } else if (a == "--table") {
            takeValue(arguments, i, line.table, line.error);
        } else if (a == "--bin") {
            takeValue(arguments, i, line.binFile, line.error);
        } else if (a == "--port") {
            takeValue(arguments, i, line.port, line.error);
        } else if (a == "--download") {
            line.download = true;
        } else if (a == "--help" || a == "-h") {
            line.help = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" does not get here, because of the size test, and counts as a plain word.
            line.error = "Unbekannte Angabe: " + a;
        } else if (i == 0) {
            // The port parameter of the workbench ("2", "3", "4"); any other
            // word there selects COM1, as it always did.
        } else {
            // The workbench never looked beyond its first parameter; a
            // compile run must not silently drop a second source.
            if (strayWord.empty()) strayWord = a;
        }
    }
    // Checked after the loop, since --compile may follow the stray word. In "2 --compile A.KOR 3"
    // the 2 is at index 0 and passes, while the 3 is refused.
    if (line.error.empty() && line.compile && !strayWord.empty()) line.error = "Unbekannte Angabe: " + strayWord;
    if (line.error.empty() && !line.compile &&
        (!line.table.empty() || !line.binFile.empty() || line.download || !line.port.empty()))
        line.error = "--table, --bin, --download und --port gehen nur mit --compile.";
    return line;
}

std::string serialDevicePath(const CommandLine& line)
{
    // --port wins over the COM number, so with "3 --port /dev/x" the 3 has no effect.
    if (!line.port.empty()) return line.port;
    return kubel::serial::comPortDevicePath(selectComPort(line.arguments));
}

std::string absentPortMessage(const CommandLine& line)
{
    if (!line.port.empty()) return "Schnittstelle " + line.port + " nicht vorhanden.";
    return missingPortMessage(selectComPort(line.arguments));
}

const char* usageText()
{
    // The literal is split after \xBC because the b that follows is a hexadecimal digit and would
    // otherwise become part of the escape.
    return "Aufruf:\n"
           "  korvel [2|3|4]\n"
           "      die Werkbank; 2, 3 oder 4 w\xC3\xA4hlt COM2 bis COM4 (sonst COM1)\n"
           "  korvel [2|3|4] --compile QUELLE [--table DATEI] [--bin DATEI]\n"
           "                 [--download] [--port GER\xC3\x84T]\n"
           "      \xC3\xBC"
           "bersetzt QUELLE ohne Vollbild und schreibt die Liste und die\n"
           "      Hex-Ansicht (oder die Fehlermeldung) auf die Standardausgabe.\n"
           "      --table DATEI   Befehlstabelle (sonst korvel.tab im aktuellen Ordner,\n"
           "                      ohne sie die installierte)\n"
           "      --bin DATEI     schreibt den Code, ein Byte je Zelle\n"
           "      --download      sendet den Code danach an den Kubel\n"
           "      --port GER\xC3\x84T    Schnittstelle f\xC3\xBCr --download, z. B. /dev/ttyUSB0\n"
           "  korvel --list-ports\n"
           "      zeigt die vorhandenen seriellen Schnittstellen und COM1 bis COM4\n"
           "  Ende: 0 ohne Fehler, 1 bis 12 die Fehlernummer, 99 Kubel nicht bereit\n"
           "  oder Verbindung unterbrochen,\n"
           "  100 Befehlstabelle nicht lesbar, 103 Befehlstabelle fehlt, 104 Quelle nicht\n"
           "  lesbar, 105 --bin nicht geschrieben, 106 Liste nicht auf die Standardausgabe\n"
           "  geschrieben, 64 falscher Aufruf oder kein nutzbares Terminal f\xC3\xBCr die\n"
           "  Werkbank.\n";
}

} // namespace korvel::startup
