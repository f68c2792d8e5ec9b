// tovk: the instrument and programming program of the Kubel.
//
//   tovk [--simulate | --port COMn] [--settings FILE] [--open panel|time|xy|logger]
//   tovk [--settings FILE] --list-ports
//
// --simulate uses the built-in simulation for this start, whatever the
// settings file says, and --port that port; --settings takes FILE in place
// of TOVKUB.INI beside the program; --open opens an instrument at once, as
// its menu entry does (for demonstrations, screenshots and benchmarks);
// --list-ports prints the serial ports present and the COM mapping and ends.

#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/dialogs/focus_rules.h"
#include "tovk/dialogs/key_state.h"
#include "tovk/instruments/ui/instruments.h"
#include "tovk/program/ui/program_editor.h"
#include "tovk/resources/pictures.h"
#include "tovk/shell/help_window.h"
#include "tovk/shell/main_window.h"
#include "tovk/shell/single_instance.h"
#include "tovk/shell/start_link.h"
#include "tovk/shell/translations.h"
#include "version/kubel_version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

struct Options {
    bool simulate = false;
    QString port;         // "COM1" … "COM4", or empty: the stored port
    QString settingsFile; // empty: TOVKUB.INI beside the program
    int openCommand = 0;  // menu command run once the window is shown
    bool listPorts = false;
};

// The instruments by their short names, for --open.
int instrumentCommand(const QString& name)
{
    const std::pair<const char*, int> names[] = {
        {"panel", tovk::mainmenu::kInputsOutputs},
        {"time", tovk::mainmenu::kTimeRecorder},
        {"xy", tovk::mainmenu::kXyRecorder},
        {"logger", tovk::mainmenu::kInputLogger},
    };
    for (const auto& [shortName, command] : names)
        if (name == QLatin1String(shortName)) return command;
    return 0;
}

[[noreturn]] void failUsage(const QString& message)
{
    std::fprintf(stderr, "tovk: %s\n", message.toLocal8Bit().constData());
    std::exit(2);
}

Options parseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tovik: Messen, Steuern und Programmieren mit dem Kubel"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Für diesen Start die Simulation benutzen."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Für diesen Start diese Schnittstelle benutzen (COM1 … COM4)."),
                                  QStringLiteral("COMn"));
    const QCommandLineOption settings(QStringLiteral("settings"),
                                      QStringLiteral("Einstellungsdatei statt TOVKUB.INI neben dem Programm."),
                                      QStringLiteral("DATEI"));
    const QCommandLineOption open(QStringLiteral("open"),
                                  QStringLiteral("Nach dem Start dieses Gerät öffnen: panel, time, xy oder logger."),
                                  QStringLiteral("GERÄT"));
    const QCommandLineOption listPorts(
        QStringLiteral("list-ports"),
        QStringLiteral("Die vorhandenen seriellen Schnittstellen und COM1 … COM4 zeigen und beenden."));
    parser.addOptions({simulate, port, settings, open, listPorts});
    parser.process(app);

    Options options;
    options.simulate = parser.isSet(simulate);
    options.listPorts = parser.isSet(listPorts);
    options.settingsFile = parser.value(settings);
    if (parser.isSet(port)) {
        const int number = kubel::serial::comPortNumber(parser.value(port).toStdString());
        if (number == 0) failUsage(QStringLiteral("--port erwartet COM1, COM2, COM3 oder COM4."));
        options.port = QStringLiteral("COM%1").arg(number);
        if (options.simulate) failUsage(QStringLiteral("--port und --simulate schließen sich aus."));
    }
    if (parser.isSet(open)) {
        options.openCommand = instrumentCommand(parser.value(open));
        if (options.openCommand == 0) failUsage(QStringLiteral("--open erwartet panel, time, xy oder logger."));
    }
    return options;
}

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
}

// The settings beside the program, or in the file --settings names.
tovk::ProgramSettings programSettings(const Options& options)
{
    tovk::ProgramSettings settings = tovk::makeProgramSettings(QCoreApplication::applicationFilePath().toStdString());
    if (!options.settingsFile.isEmpty()) settings.settingsFile = options.settingsFile.toStdString();
    return settings;
}

// The serial ports present and the COM mapping, for --list-ports.
int listPorts(const Options& options)
{
    const tovk::ProgramSettings settings = programSettings(options);
    const auto comPath = [&settings](int n) { return tovk::comDevicePath(settings.settingsFile, n); };
    std::fputs(kubel::serial::formatPortList(kubel::serial::listSerialPorts(), comPath).c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (kubel::printVersionIfAsked(argc, argv, "tovk")) return 0;
    if (kubel::asksForHelp(argc, argv)) {
        // The help needs no display: a core application prints it and ends.
        QCoreApplication helpOnly(argc, argv);
        QTranslator translator;
        tovk::installGermanTranslations(helpOnly, translator);
        parseOptions(helpOnly);
    }
    if (kubel::hasArgument(argc, argv, {"--list-ports"})) {
        // --list-ports prints and ends: it needs no display either.
        QCoreApplication listOnly(argc, argv);
        return listPorts(parseOptions(listOnly));
    }
    QApplication app(argc, argv);
    // Qt takes the C locale from the environment; the program's numbers
    // ("Warte 2.5 Sekunden", "Warte noch  2.50") always use the point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setApplicationVersion(QString::fromLatin1(kubel::kVersion));
    QApplication::setWindowIcon(tovk::resources::programIcon());
    QTranslator translator;
    tovk::installGermanTranslations(app, translator);
    const Options options = parseOptions(app);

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

    kubel::SteadyClock clock;
    const std::unique_ptr<kubel::serial::SerialPort> port = kubel::serial::makeSystemSerialPort();
    tovk::QtMessageBoxes messages;
    tovk::KeyStateFilter keys;
    app.installEventFilter(&keys);
    tovk::FocusRules focusRules;
    app.installEventFilter(&focusRules);
    QApplication::setStyle(new tovk::FocusFrameStyle);
    tovk::DeviceLink link(clock, *port, messages, keys, settings.settingsFile);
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

    const int result = app.exec();
    startLink.save(settings, link);
    link.closeDeviceLink();
    return result;
}
