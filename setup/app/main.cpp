#include <clocale>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include <QApplication>

#include "command_line.h"
#include "setup/core/folders.h"
#include "setup/core/freedesktop_menu.h"
#include "setup/core/installer.h"
#include "setup/core/silent_install.h"
#include "setup/ui/message_box_sink.h"
#include "setup/ui/setup_flow.h"
#include "version/kubel_version.h"

namespace fs = std::filesystem;

namespace {

// The programs of the kit that run in a terminal window.
const std::vector<std::string> kTerminalPrograms = {"korvel", "tovk-run", "kubel-sim"};

struct StandardErrorSink : setup::MessageSink {
    void showMessage(std::string_view text) override { std::cerr << text << '\n'; }
};

std::string programFolder()
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

std::string currentFolder()
{
    std::error_code error;
    fs::path folder = fs::current_path(error);
    return error ? std::string(".") : folder.string();
}

struct Defaults {
    std::string target, source, group;
};

Defaults defaultsFor(const setup::CommandLine& line)
{
    const char* home = std::getenv("HOME");
    Defaults defaults{setup::defaultTargetFolder(home != nullptr ? home : "/"),
                      setup::defaultSourceFolder(currentFolder(), programFolder()), "Varnat"};
    if (line.hasTarget)
        defaults.target = line.target;
    if (line.hasSource)
        defaults.source = line.source;
    if (line.hasGroup)
        defaults.group = line.group;
    return defaults;
}

setup::FreedesktopMenu programManager()
{
    return setup::FreedesktopMenu({setup::xdgFoldersFromEnvironment(), kTerminalPrograms});
}

int runSilent(const setup::CommandLine& line)
{
    Defaults defaults = defaultsFor(line);
    StandardErrorSink messages;
    setup::FreedesktopMenu menu = programManager();
    return setup::runSilentInstall({defaults.target, defaults.source, defaults.group}, messages, menu);
}

int runDialogs(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Qt takes the C locale from the environment; the program's numbers
    // always use the point.
    std::setlocale(LC_NUMERIC, "C");
    // Qt has taken its own options out of argv by now.
    setup::CommandLine line = setup::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::cerr << line.error << '\n' << setup::kUsage;
        return 1;
    }
    Defaults defaults = defaultsFor(line);
    setup::ui::MessageBoxSink messages;
    setup::FreedesktopMenu menu = programManager();
    setup::Installer installer(messages, menu);
    setup::ui::SetupFlow flow(installer, {QString::fromStdString(defaults.target),
                                          QString::fromStdString(defaults.source),
                                          QString::fromStdString(defaults.group)});
    QObject::connect(&flow, &setup::ui::SetupFlow::finished, &app, &QApplication::quit);
    flow.start();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Installed from the package it is called kubel-setup: it names itself as called.
    if (kubel::printVersionIfAsked(argc, argv, std::filesystem::path(argv[0]).filename().c_str()))
        return 0;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto has = [&](const char* option) {
        return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
    };
    if (has("--help") || has("-h")) {
        std::cout << setup::kUsage;
        return 0;
    }
    if (!has("--silent"))
        return runDialogs(argc, argv);
    setup::CommandLine line = setup::parseCommandLine(arguments);
    if (!line.error.empty()) {
        std::cerr << line.error << '\n' << setup::kUsage;
        return 1;
    }
    return runSilent(line);
}
