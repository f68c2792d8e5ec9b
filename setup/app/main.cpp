#include "command_line.h"
#include "setup/core/folders.h"
#include "setup/core/freedesktop_menu.h"
#include "setup/core/installer.h"
#include "setup/core/silent_install.h"
#include "setup/core/temporary_file.h"
#include "setup/ui/message_box_sink.h"
#include "setup/ui/setup_flow.h"
#include "version/kubel_version.h"

#include <QApplication>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The programs of the kit that run in a terminal window.
const std::vector<std::string> kTerminalPrograms = {"korvel", "tovk-run", "kubel-sim"};

// How the menu describes the items of the kit's disk.
const std::map<std::string, setup::FreedesktopMenu::Options::Description> kDescriptions = {
    {"tovk", {"Messen und Steuern", "Messen, Steuern und Programmieren mit dem Kubel"}},
    {"korvel", {"Korvel-Werkbank", "Editor und Compiler für Kubel-Programme"}},
    {"tovk-run", {"Tovik-Programme ausführen", "Führt ein Tovik-Programm ohne Fenster aus"}},
    {"kubel-sim", {"Kubel-Simulator", "Ein simulierter Kubel zum Ausprobieren ohne Gerät"}},
    {"liesmich", {"Hinweise", "Hinweise zur Installation und zu den Programmen"}},
};

// Failures on standard error, the end of the installation on standard
// output.
struct StandardStreamsSink : setup::MessageSink {
    void showMessage(std::string_view text) override { std::cerr << text << '\n'; }
    void showNotice(std::string_view text) override { std::cout << text << '\n'; }
};

// Asks the kernel for the running program, since argv[0] may be a bare name that was found through
// PATH. The result is empty on failure, which defaultSourceFolder takes as no folder to look in.
std::string programFolder()
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

std::string currentFolder()
{
    // The overload with an error code does not throw when the current folder has been deleted; "."
    // then stands in for it.
    std::error_code error;
    fs::path folder = fs::current_path(error);
    return error ? std::string(".") : folder.string();
}

struct Defaults {
    std::string target, source, group;
};

Defaults defaultsFor(const setup::CommandLine& line)
{
    Defaults defaults{setup::defaultTargetFolder(setup::homeFolder()),
                      setup::defaultSourceFolder(currentFolder(), programFolder()), "Varnat"};
    // The flags decide, not the texts, so an empty value given on the command line still replaces
    // the default.
    if (line.hasTarget) defaults.target = line.target;
    if (line.hasSource) defaults.source = line.source;
    if (line.hasGroup) defaults.group = line.group;
    return defaults;
}

setup::FreedesktopMenu programManager()
{
    return setup::FreedesktopMenu({setup::xdgFoldersFromEnvironment(), kTerminalPrograms, kDescriptions});
}

int runSilent(const setup::CommandLine& line)
{
    Defaults defaults = defaultsFor(line);
    StandardStreamsSink messages;
    setup::FreedesktopMenu menu = programManager();
    // The result becomes the exit code of the process, because main returns it unchanged.
    return setup::runSilentInstall({defaults.target, defaults.source, defaults.group}, messages, menu);
}

// Qt ends the program with an abort when it finds no display; say what to
// do instead. A platform chosen on the command line or in QT_QPA_PLATFORM
// (offscreen, for example) needs none.
bool displayMissing(int argc, char** argv)
{
#ifdef __linux__
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM")) return false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform") return false;
    }
    return true;
#else
    (void)argc;
    (void)argv;
    return false;
#endif
}

int runDialogs(int argc, char** argv, const setup::CommandLine& line)
{
    QApplication app(argc, argv);
    // Qt takes the C locale from the environment; the program's numbers
    // always use the point.
    std::setlocale(LC_NUMERIC, "C");
    Defaults defaults = defaultsFor(line);
    setup::ui::MessageBoxSink messages;
    setup::FreedesktopMenu menu = programManager();
    setup::Installer installer(messages, menu);
    setup::ui::SetupFlow flow(installer,
                              {QString::fromStdString(defaults.target), QString::fromStdString(defaults.source),
                               QString::fromStdString(defaults.group)});
    QObject::connect(&flow, &setup::ui::SetupFlow::finished, &app, &QApplication::quit);
    flow.start();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Installed from the package it is called kubel-setup: it names itself as called.
    const std::string program = std::filesystem::path(argv[0]).filename().string();
    if (kubel::printVersionIfAsked(argc, argv, program.c_str())) return 0;
    setup::installInterruptHandlers();
    // The whole line is checked before anything needs a display.
    const setup::CommandLine line = setup::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::cerr << line.error << '\n' << setup::usage(program);
        return kubel::kExitUsage;
    }
    if (line.help) {
        std::cout << setup::usage(program);
        return 0;
    }
    if (line.silent) return runSilent(line);
    if (displayMissing(argc, argv)) {
        std::cerr << "Setup findet keine grafische Oberfl\xC3\xA4"
                     "che (DISPLAY ist nicht gesetzt).\n"
                     "Ohne sie installiert: "
                  << program << " --silent [--target VERZEICHNIS] [--source VERZEICHNIS]\n";
        return 1;
    }
    return runDialogs(argc, argv, line);
}
