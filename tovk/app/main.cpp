// tovk: the instrument and programming program of the Kubel. Its command
// line is described in command_line.h; it is answered before anything
// needs a display.

#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/app/command_line.h"
#include "tovk/app/program_at_start.h"
#include "tovk/app/termination_watch.h"
#include "tovk/device/device_link.h"
#include "tovk/device/link_check.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/dialogs/focus_rules.h"
#include "tovk/dialogs/key_state.h"
#include "tovk/instruments/ui/instruments.h"
#include "tovk/instruments/ui/measurement_opener.h"
#include "tovk/program/ui/program_editor.h"
#include "tovk/resources/pictures.h"
#include "tovk/shell/help_window.h"
#include "tovk/shell/main_window.h"
#include "tovk/shell/single_instance.h"
#include "tovk/shell/start_link.h"
#include "tovk/shell/translations.h"
#include "version/kubel_version.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

void wireInstruments(tovk::MainWindow& window, tovk::InstrumentContext& context)
{
    using Open = int (*)(tovk::InstrumentContext&, QWidget*);
    const std::pair<int, Open> instruments[] = {
        {tovk::mainmenu::kInputsOutputs, tovk::openInputsOutputsPanel},
        {tovk::mainmenu::kTimeRecorder, tovk::openTimeRecorder},
        {tovk::mainmenu::kXyRecorder, tovk::openXyRecorder},
        {tovk::mainmenu::kInputLogger, tovk::openInputLogger},
    };
    // A plain pair rather than a structured binding: clang 14 cannot
    // capture a binding in a lambda.
    for (const auto& instrument : instruments) {
        const Open open = instrument.second;
        window.setInstrumentOpener(instrument.first, [&context, open](QWidget* parent) { open(context, parent); });
    }
    window.setInstrumentOpener(tovk::mainmenu::kOpenMeasurement,
                               [&context](QWidget* parent) { tovk::chooseAndOpenMeasurement(context, parent); });
}

// The settings beside the program, or in the file --settings names.
tovk::ProgramSettings programSettings(const tovk::StartOptions& options)
{
    tovk::ProgramSettings settings = tovk::makeProgramSettings(QCoreApplication::applicationFilePath().toStdString());
    if (!options.settingsFile.isEmpty()) settings.settingsFile = options.settingsFile.toStdString();
    return settings;
}

// The serial ports present and the COM mapping, for --list-ports.
int listPorts(const tovk::StartOptions& options)
{
    const tovk::ProgramSettings settings = programSettings(options);
    const auto comPath = [&settings](int n) { return tovk::comDevicePath(tovk::settingsLayers(settings), n); };
    std::fputs(kubel::serial::formatPortList(kubel::serial::listSerialPorts(), comPath).c_str(), stdout);
    return 0;
}

// --check-link: every step on standard output, the exit code of the step
// that failed.
int checkLinkOnTerminal(const tovk::StartOptions& options)
{
    const tovk::ProgramSettings settings = programSettings(options);
    tovk::LinkCheckSetup setup;
    setup.comNumber = options.checkLinkPort;
    if (setup.comNumber == 0) {
        const int stored = tovk::settingsLayers(settings).readInt("Tovik", "Com", -10);
        setup.comNumber = stored >= 1 && stored <= 4 ? stored : 1;
    }
    setup.reportStep = [](const tovk::LinkCheckStep& step) {
        std::printf("%s\n", tovk::formatLinkCheckStep(step).c_str());
        std::fflush(stdout);
    };
    setup.ask = [](const std::string& text) {
        std::printf("         %s\n", text.c_str());
        std::fflush(stdout);
    };
    std::printf("Verbindung prüfen: COM%d\n", setup.comNumber);
    kubel::SteadyClock clock;
    const std::unique_ptr<kubel::serial::SerialPort> port = kubel::serial::makeSystemSerialPort();
    const tovk::LinkCheckResult result = tovk::checkLink(setup, clock, *port, tovk::settingsLayers(settings));
    std::printf("%s\n", result == tovk::LinkCheckResult::Ok ? "Alles in Ordnung." : "Die Prüfung ist gescheitert.");
    return static_cast<int>(result);
}

} // namespace

int main(int argc, char* argv[])
{
    if (kubel::printVersionIfAsked(argc, argv, "tovk")) return 0;
    tovk::StartOptions options;
    {
        // Help, the port list and a refused command line need no display:
        // a core application answers them, and it is gone before the
        // graphical one starts.
        QCoreApplication commandLine(argc, argv);
        QTranslator translator;
        tovk::installGermanTranslations(commandLine, translator);
        const tovk::CommandLine read = tovk::readCommandLine(tovk::withoutQtOptions(commandLine.arguments()));
        switch (read.action) {
        case tovk::CommandLine::Action::Help: std::fputs(read.message.toLocal8Bit().constData(), stdout); return 0;
        case tovk::CommandLine::Action::Refuse:
            std::fprintf(stderr, "tovk: %s\n", read.message.toLocal8Bit().constData());
            return 2;
        case tovk::CommandLine::Action::ListPorts: return listPorts(read.options);
        case tovk::CommandLine::Action::CheckLink: return checkLinkOnTerminal(read.options);
        case tovk::CommandLine::Action::Start: options = read.options; break;
        }
    }
    QApplication app(argc, argv);
    // In place at once: a signal that comes before the program is ready
    // waits in the watch until the event loop runs.
    tovk::TerminationWatch termination;
    // Qt takes the C locale from the environment; the program's numbers
    // ("Warte 2.5 Sekunden", "Warte noch  2.50") always use the point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setApplicationVersion(QString::fromLatin1(kubel::kVersion));
    QApplication::setWindowIcon(tovk::resources::programIcon());
    QTranslator translator;
    tovk::installGermanTranslations(app, translator);

    // Without a display there is no window to bring to the front: headless
    // runs (tests, benchmarks) stay independent of each other.
    const QString platform = QGuiApplication::platformName();
    const bool headless = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    tovk::SingleInstance instance(tovk::SingleInstance::instanceKey());
    if (!headless) {
        if (instance.activateRunningInstance()) return 0;
        instance.listen();
    }

    tovk::ProgramSettings settings = programSettings(options);
    tovk::readOutputsOffSettings(settings);
    if (settings.noUserFile) std::fprintf(stderr, "tovk: %s\n", std::string(tovk::kNoUserFileMessage).c_str());

    kubel::SteadyClock clock;
    const std::unique_ptr<kubel::serial::SerialPort> port = kubel::serial::makeSystemSerialPort();
    tovk::QtMessageBoxes messages;
    tovk::KeyStateFilter keys;
    app.installEventFilter(&keys);
    tovk::FocusRules focusRules;
    app.installEventFilter(&focusRules);
    QApplication::setStyle(new tovk::FocusFrameStyle);
    tovk::DeviceLink link(clock, *port, messages, keys, tovk::settingsLayers(settings));
    tovk::StartLink startLink;
    startLink.choose(settings, link, options.simulate, options.port.toStdString());

    // The program editor NCTREE, created hidden; the main window shows it.
    tovk::ProgramEditor editor(tovk::EditorContext{link, settings, messages, &keys, tovk::showHelpTopic});
    tovk::MainWindow window(settings, link, editor);
    editor.editorWindow()->setParent(&window, editor.editorWindow()->windowFlags());
    messages.setOwner(&window);

    tovk::InstrumentMemory memory;
    tovk::InstrumentContext context{
        link, settings, clock, messages, tovk::showHelpTopic, memory, [&window](QDialog& dialog) {
            return tovk::runModalDialog(dialog, &window);
        }};
    context.runTimeline = &editor.interpreter().timeline();
    wireInstruments(window, context);

    QObject::connect(&instance, &tovk::SingleInstance::activationRequested, &window, &tovk::MainWindow::bringToFront);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager& manager) {
        if (manager.allowsInteraction() && !window.mayClose()) manager.cancel();
    });
    // Without a window manager "maximised" means nothing; fill the screen.
    if (const QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    if (options.openCommand != 0)
        QTimer::singleShot(0, &window, [&window, &options] { window.command(options.openCommand); });
    if (!options.programFile.isEmpty()) {
        const std::filesystem::path file = QFile::encodeName(options.programFile).toStdString();
        QTimer::singleShot(0, &window, [&, file] { tovk::openProgramAtStart(editor, window, messages, file); });
    }
    if (!options.measurementFile.isEmpty())
        QTimer::singleShot(0, &window, [&window, &context, &options] {
            tovk::openMeasurementFile(context, &window, options.measurementFile);
        });
    if (settings.noUserFile) {
        QTimer::singleShot(0, &window, [&messages] {
            messages.show(tovk::kTovikCaption, tovk::kNoUserFileMessage, tovk::MessageIcon::Information,
                          tovk::MessageButtons::Ok);
        });
    }
    if (const auto copy = tovk::takeRescueCopyNote(settings)) {
        QTimer::singleShot(0, &window, [&, file = *copy] { tovk::offerRescueCopy(editor, window, messages, file); });
    }

    // Ended from outside (the session ends, kill, Ctrl-C in its terminal):
    // nothing the user did is lost, and the settings are written as at a
    // normal end.
    QObject::connect(&termination, &tovk::TerminationWatch::terminationRequested, &app, [&] {
        tovk::rescueUnsavedProgram(editor, settings);
        startLink.save(settings, link);
        QApplication::exit(0);
    });

    const int result = app.exec();
    startLink.save(settings, link);
    link.closeDeviceLink();
    return result;
}
