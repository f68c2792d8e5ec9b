#pragma once

#include <QString>
#include <QStringList>

namespace tovk {

// What one start of tovk was asked for on its command line:
//
//   tovk [--simulate | --port COMn] [--settings FILE] [--open panel|time|xy|logger] [FILE.TVK | FILE.csv]
//   tovk [--settings FILE] --list-ports
//   tovk [--settings FILE] --check-link [COMn]
//
// --simulate uses the built-in simulation for this start, whatever the
// settings file says, and --port that port; --settings takes FILE in place
// of the usual settings file; --open opens an instrument at once, as its
// menu entry does (for demonstrations, screenshots and benchmarks);
// FILE.TVK is opened in the program editor, FILE.csv (a measurement) in
// the recorder that wrote it; --list-ports prints the serial
// ports present and the COM mapping and ends; --check-link checks the
// connection to the Kubel at COMn (or --port, or the stored port, else
// COM1) step by step on the terminal and ends with 0 when all is well.
struct StartOptions {
    bool simulate = false;
    QString port;            // "COM1" … "COM4", or empty: the stored port
    QString settingsFile;    // empty: the usual settings file
    int openCommand = 0;     // menu command run once the window is shown
    QString programFile;     // empty: a new program
    QString measurementFile; // a CSV named instead, opened in its recorder
    int checkLinkPort = 0;   // --check-link: 1..4, or 0 for the stored port
};

struct CommandLine {
    enum class Action { Start, Help, ListPorts, CheckLink, Refuse };
    Action action = Action::Start;
    StartOptions options;
    QString message; // Help: the help text; Refuse: why, in German
};

// Reads the arguments (the program's name first) without needing a display
// or an application object; Qt's own GUI options (-platform, -display,
// -style …) are left to QApplication and not refused here. The help text
// needs a QCoreApplication for the program's name.
CommandLine readCommandLine(const QStringList& arguments);

// `arguments` without the options that QGuiApplication and QApplication
// take for themselves.
QStringList withoutQtOptions(const QStringList& arguments);

} // namespace tovk
