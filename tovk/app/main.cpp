// tovk: the instrument and programming program of the Kubel.
//
//   tovk [--simulate] [--settings FILE]
//
// --simulate uses the built-in simulation for this start, whatever the
// settings file says; --settings takes FILE in place of TOVKUB.INI beside
// the program.

#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/resources/pictures.h"
#include "tovk/shell/device_link.h"
#include "tovk/shell/program_settings.h"
#include "tovk/shell/ui/dialog_layer.h"
#include "tovk/shell/ui/help_window.h"
#include "tovk/shell/ui/key_state.h"
#include "tovk/shell/ui/main_window.h"
#include "tovk/shell/ui/pending_program_editor.h"
#include "tovk/shell/ui/single_instance.h"
#include "tovk/shell/ui/translations.h"

#ifdef TOVK_HAVE_INSTRUMENTS
#include "tovk/instruments/instruments.h"
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QSessionManager>
#include <QTranslator>

#include <memory>

namespace {

struct Options {
    bool simulate = false;
    QString settingsFile;
};

Options parseOptions(const QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tovik: Messen, Steuern und Programmieren mit dem Kubel"));
    parser.addHelpOption();
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Für diesen Start die Simulation benutzen."));
    const QCommandLineOption settings(QStringLiteral("settings"),
                                      QStringLiteral("Einstellungsdatei statt TOVKUB.INI neben dem Programm."),
                                      QStringLiteral("DATEI"));
    parser.addOption(simulate);
    parser.addOption(settings);
    parser.process(app);
    return {parser.isSet(simulate), parser.value(settings)};
}

#ifdef TOVK_HAVE_INSTRUMENTS
void wireInstruments(tovk::MainWindow& window, tovk::InstrumentContext& context)
{
    using Open = int (*)(tovk::InstrumentContext&, QWidget*);
    const std::pair<int, Open> instruments[] = {
        {tovk::mainmenu::kInputsOutputs, tovk::openInputsOutputsPanel},
        {tovk::mainmenu::kTimeRecorder, tovk::openTimeRecorder},
        {tovk::mainmenu::kXyRecorder, tovk::openXyRecorder},
        {tovk::mainmenu::kInputLogger, tovk::openInputLogger},
    };
    for (const auto& [id, open] : instruments)
        window.setInstrumentOpener(id, [&context, open](QWidget* parent) { open(context, parent); });
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setApplicationVersion(QStringLiteral("1.3"));
    QApplication::setWindowIcon(tovk::resources::programIcon());
    QTranslator translator;
    tovk::installGermanTranslations(app, translator);
    const Options options = parseOptions(app);

    tovk::SingleInstance instance(tovk::SingleInstance::instanceKey());
    if (instance.activateRunningInstance())
        return 0;
    instance.listen();

    tovk::ProgramSettings settings =
        tovk::makeProgramSettings(QApplication::applicationFilePath().toStdString());
    if (!options.settingsFile.isEmpty())
        settings.settingsFile = options.settingsFile.toStdString();

    kubel::SteadyClock clock;
    const std::unique_ptr<kubel::serial::SerialPort> port = kubel::serial::makeSystemSerialPort();
    tovk::QtMessageBoxes messages;
    tovk::KeyStateFilter keys;
    app.installEventFilter(&keys);
    tovk::DeviceLink link(clock, *port, messages, keys, settings.settingsFile);
    if (options.simulate)
        link.enterSimulation();
    else
        tovk::chooseLinkAtStartup(settings, link);

    tovk::PendingProgramEditor editor(nullptr);
    tovk::MainWindow window(settings, link, editor);
    editor.editorWindow()->setParent(&window, editor.editorWindow()->windowFlags());
    messages.setOwner(&window);

#ifdef TOVK_HAVE_INSTRUMENTS
    tovk::InstrumentMemory memory;
    tovk::InstrumentContext context{link, settings, clock, messages, tovk::showHelpTopic, memory,
                                    [&window](QDialog& dialog) { return tovk::runModalDialog(dialog, &window); }};
    wireInstruments(window, context);
#endif

    QObject::connect(&instance, &tovk::SingleInstance::activationRequested, &window,
                     &tovk::MainWindow::bringToFront);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager& manager) {
        if (manager.allowsInteraction() && !window.mayClose())
            manager.cancel();
    });
    // Without a window manager "maximised" means nothing; fill the screen.
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();

    const int result = app.exec();
    // A start with --simulate leaves the stored port alone unless the user
    // chose another mode meanwhile.
    if (!options.simulate || link.state().portCode != tovk::kPortSimulation)
        tovk::saveLinkAtExit(settings, link);
    link.closeDeviceLink();
    return result;
}
