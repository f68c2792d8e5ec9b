/*
 * Runs the full-screen workbench from terminal start to exit code. It builds the console, serial
 * port and workbench on the started terminal, picks the instruction table and hands control to
 * Workbench::run. Each way out after that stops the terminal before writing to std::cerr, so that
 * messages do not land in the full-screen picture.
 */
#include "korvel/workbench/run_workbench.h"

#include "clock/clock.h"
#include "korvel/compiler/instruction_table.h"
#include "korvel/startup/start_table.h"
#include "korvel/textui/console.h"
#include "korvel/textui/ncurses_terminal.h"
#include "korvel/workbench/workbench.h"
#include "serial/serial_port.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>

namespace korvel {

int runWorkbench(const startup::CommandLine& line)
{
    NcursesTerminal terminal;
    if (!terminal.start()) {
        // The literal is split because a hex escape takes in every hex digit after it, and the "b"
        // that follows is one.
        std::cerr << "korvel: kein nutzbares Terminal. \xC3\x9C"
                     "bersetzen ohne Vollbild: korvel --compile QUELLE\n";
        return startup::kExitUsage;
    }
    kubel::SteadyClock clock;
    Console console(clock, terminal, &terminal);
    auto port = kubel::serial::makeSystemSerialPort();
    Workbench workbench(console, *port, clock);
    WorkbenchSetup setup;
    setup.portDevice = startup::serialDevicePath(line);
    setup.portMessage = startup::absentPortMessage(line);
    if (line.table.empty()) {
        const startup::StartTable chosen = startup::chooseStartTable(startup::installedTablePath());
        setup.tablePath = chosen.path;
        setup.tableNotice = chosen.notice;
    } else {
        setup.tablePath = line.table;
    }
    // A signal (SIGTERM, SIGHUP, SIGINT) or Ctrl-C at the too-small notice:
    // called from the key wait once the editor has stored its cursor line.
    console.setEndHandler([&](int reason) {
        {
            // Lives only in this block, so it is gone before the signal is raised again below.
            const NcursesTerminal::EndSignalsHeld held;
            const bool saved = workbench.rescueText();
            terminal.stop();
            std::cerr << (saved ? "korvel: beendet; der Text steht in " + workbench.rescuedTextFile() + ".\n"
                                : std::string("korvel: beendet; der Text konnte nicht gesichert werden.\n"));
        }
        // A positive reason is a signal number. With the default action restored, raising it ends
        // the process by that signal, which its parent can see; otherwise the exit status is 0.
        if (reason > 0) {
            std::signal(reason, SIG_DFL);
            std::raise(reason);
        }
        std::exit(0);
    });
    int code = 0;
    try {
        code = workbench.run(setup);
    } catch (const std::exception& failure) {
        // Nothing below should throw; if it does, the user's text is saved
        // and the terminal given back before the program ends.
        const bool saved = workbench.rescueText();
        terminal.stop();
        std::cerr << "korvel: interner Fehler: " << failure.what() << '\n'
                  << (saved ? "Der Text steht in " + workbench.rescuedTextFile() + ".\n"
                            : std::string("Der Text konnte nicht gesichert werden.\n"));
        return 70;
    }
    // Closing the windows puts back the cells they covered, and the refresh has to come while the
    // terminal still runs.
    console.windows().closeAll();
    console.refresh();
    terminal.stop();
    if (!workbench.exitMessage().empty()) std::cerr << "korvel: " << workbench.exitMessage() << '\n';
    return code;
}

} // namespace korvel
