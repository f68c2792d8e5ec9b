#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvel::startup {

// The command line of korvel: "2", "3" or "4" as the first parameter
// selects COM2 to COM4; --compile SOURCE runs without the full screen.
struct CommandLine {
    std::vector<std::string> arguments; // without the program name
    bool compile = false;
    std::string source;
    std::string table; // empty: korvel.tab in the current folder
    std::string binFile;
    bool download = false;
    std::string port; // device path; empty: the selected COM port
    bool help = false;
    std::string error; // not empty: the command line is wrong
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The device of the serial port: --port, else COM1 … COM4 as the first
// parameter selects it (KUBEL_COMn or the platform's device).
std::string serialDevicePath(const CommandLine& line);
// The message for a selected port that cannot be opened, e.g.
// "Schnittstelle COM3 nicht vorhanden.".
std::string absentPortMessage(const CommandLine& line);

// German usage text.
const char* usageText();

// Exit codes besides the compile errors 1 to 12 and 103 (korvel.tab).
// A wrong command line, and the workbench without a terminal to draw on.
constexpr int kExitUsage = 64;
constexpr int kExitSourceNotReadable = 104;
constexpr int kExitBinNotWritten = 105;
// The listing could not be written to the standard output (a full disk, a
// closed output).
constexpr int kExitOutputNotWritten = 106;

} // namespace korvel::startup
