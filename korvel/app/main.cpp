/*
 * Chooses what the program does from its arguments: print the version, the port list or the usage
 * text, open the workbench, or compile in batch mode. The questions that need no port or source
 * are answered first, and the result of the chosen mode is the exit code.
 */
#include "clock/clock.h"
#include "korvel/app/batch_mode.h"
#include "korvel/app/batch_options.h"
#include "korvel/workbench/run_workbench.h"
#include "serial/serial_port.h"
#include "version/kubel_version.h"

#include <QCoreApplication>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    if (kubel::printVersionIfAsked(argc, argv, "korvel")) return 0;
    // Qt's serial code expects an application object; no event loop runs.
    QCoreApplication application(argc, argv);

    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Looked for before parsing, because parseCommandLine() does not know this option and would
    // refuse it.
    if (std::find(arguments.begin(), arguments.end(), "--list-ports") != arguments.end()) {
        const auto comPath = [](int n) { return kubel::serial::comPortDevicePath(n); };
        std::cout << kubel::serial::formatPortList(kubel::serial::listSerialPorts(), comPath);
        return 0;
    }
    const korvel::app::CommandLine line = korvel::app::parseCommandLine(arguments);
    // Comes before the error check, so "--help --table x" shows the usage text with exit code 0
    // although --table lacks --compile.
    if (line.help) {
        std::cout << korvel::app::usageText();
        return 0;
    }
    if (!line.error.empty()) {
        std::cerr << "korvel: " << line.error << "\n\n" << korvel::app::usageText();
        return korvel::app::kExitUsage;
    }
    if (!line.compile) return korvel::app::runWorkbench(line);

    kubel::SteadyClock clock;
    auto port = kubel::serial::makeSystemSerialPort();
    return korvel::app::runBatch(line, std::cout, std::cerr, *port, clock);
}
