/*
 * Turns the command line into one mode: version, port list, help, usage error, workbench or batch
 * compile. The checks run in that order and the first match ends the program, so the batch compile
 * is reached only when all the others are ruled out.
 */
#include "clock/clock.h"
#include "korvel/startup/batch_mode.h"
#include "korvel/startup/batch_options.h"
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
    // Searched for before parsing, so the option counts at any position and the other arguments go
    // unchecked.
    if (std::find(arguments.begin(), arguments.end(), "--list-ports") != arguments.end()) {
        const auto comPath = [](int n) { return kubel::serial::comPortDevicePath(n); };
        std::cout << kubel::serial::formatPortList(kubel::serial::listSerialPorts(), comPath);
        return 0;
    }
    const korvel::startup::CommandLine line = korvel::startup::parseCommandLine(arguments);
    if (line.help) {
        std::cout << korvel::startup::usageText();
        return 0;
    }
    if (!line.error.empty()) {
        std::cerr << "korvel: " << line.error << "\n\n" << korvel::startup::usageText();
        return korvel::startup::kExitUsage;
    }
    if (!line.compile) return korvel::runWorkbench(line);

    kubel::SteadyClock clock;
    auto port = kubel::serial::makeSystemSerialPort();
    return korvel::startup::runBatch(line, std::cout, std::cerr, *port, clock);
}
