// instrument-gallery: opens the instruments over a plain window with a real
// device link, in simulation or on a port, for screenshots, demonstrations
// and the CPU-time benchmark of the inputs/outputs panel.
//
//   instrument-gallery [--open panel|time|xy|logger]
//                      [--simulate | --port COM1..COM4]
//                      [--demo] [--quit-after SECONDS]

#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/instruments/ui/instruments.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <map>

namespace {

// Answers the link's question about the Ctrl key from the windowing system's present key state,
// not from the last event Qt delivered, so the answer also holds between key events. Keys waiting
// in the queue stay there, because discardPendingKeys() does nothing here.
class GalleryHost final : public tovk::LinkHost {
public:
    bool isCtrlDown() override { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }
    void discardPendingKeys() override {}
};

using Opener = int (*)(tovk::InstrumentContext&, QWidget*);

// The table is built on the first call and shared from then on. Its keys are both the words --open
// accepts and the ones makeChooser() looks up with at(), which throws for a missing key, so a new
// button there needs its entry here first.
const std::map<QString, Opener>& openers()
{
    static const std::map<QString, Opener> map = {
        {QStringLiteral("panel"), tovk::openInputsOutputsPanel},
        {QStringLiteral("time"), tovk::openTimeRecorder},
        {QStringLiteral("xy"), tovk::openXyRecorder},
        {QStringLiteral("logger"), tovk::openInputLogger},
    };
    return map;
}

// Recordings that run from the start, with curves A and B.
void prepareDemo(tovk::InstrumentMemory& memory)
{
    // This has to happen before an instrument opens: the input logger, for one, reads started and
    // continuous in its constructor and not again while it is open.
    auto& time = memory.timeRecorder;
    time.channelDrawn[1] = true; // C and D run as B and A do
    time.started = true;
    time.continuous = true;
    time.timeIndex = 4; // "30 Sekunden"
    memory.logger.started = true;
    memory.logger.continuous = true;
    memory.logger.timeIndex = 1; // "5 Sekunden"
}

// The click handlers hold ctx and window by reference, so both must outlive the buttons. main()
// declares the context before the window, and the buttons die with the window as its descendants.
QWidget* makeChooser(tovk::InstrumentContext& ctx, QMainWindow& window)
{
    auto* central = new QWidget(&window);
    auto* column = new QVBoxLayout(central);
    column->addStretch();
    const std::pair<const char*, const char*> entries[] = {
        {"panel", "Eingänge - Ausgänge"},
        {"time", "Zeit-Schreiber"},
        {"xy", "Koordinatenschreiber"},
        {"logger", "Eingangs-Schreiber"},
    };
    for (const auto& [key, text] : entries) {
        auto* button = new QPushButton(QString::fromUtf8(text), central);
        const Opener opener = openers().at(QString::fromLatin1(key));
        QObject::connect(button, &QPushButton::clicked, &window, [&ctx, &window, opener] { opener(ctx, &window); });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    return central;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption openOption(QStringLiteral("open"), QStringLiteral("panel, time, xy or logger"),
                                        QStringLiteral("instrument"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("COM1 … COM4 instead of the simulation"),
                                        QStringLiteral("name"));
    const QCommandLineOption simulateOption(QStringLiteral("simulate"),
                                            QStringLiteral("the built-in simulation (without --port anyway)"));
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("recorders start at once, all curves"));
    const QCommandLineOption quitOption(QStringLiteral("quit-after"), QStringLiteral("end after this many seconds"),
                                        QStringLiteral("seconds"));
    parser.addOptions({openOption, portOption, simulateOption, demoOption, quitOption});
    // process() ends the program by itself for --help and for an unknown option, so the code below
    // sees only options declared above; their values are still unchecked.
    parser.process(app);

    Opener opener = nullptr;
    if (parser.isSet(openOption)) {
        const auto found = openers().find(parser.value(openOption));
        // A wrong name ends with exit code 2 before a port, a link or a window exists, so nothing
        // has to be closed.
        if (found == openers().end()) {
            std::fprintf(stderr, "instrument-gallery: unknown instrument \"%s\" (panel, time, xy, logger)\n",
                         qPrintable(parser.value(openOption)));
            return 2;
        }
        opener = found->second;
    }

    // What the link is given is declared before it and therefore destroyed after it. Keep that
    // order when adding to these lines.
    kubel::SteadyClock clock;
    std::unique_ptr<kubel::serial::SerialPort> port = kubel::serial::makeSystemSerialPort();
    tovk::QtMessageBoxes messages;
    GalleryHost host;
    // applicationFilePath() needs the QApplication to exist already.
    tovk::ProgramSettings settings = tovk::makeProgramSettings(QCoreApplication::applicationFilePath().toStdString());
    tovk::DeviceLink link(clock, *port, messages, host, settings.settingsFile);
    // --simulate wins when both options are given: "--port COM2 --simulate" runs the simulation,
    // as does a call with neither.
    if (parser.isSet(portOption) && !parser.isSet(simulateOption))
        link.openDeviceLink(parser.value(portOption).toStdString());
    else
        link.enterSimulation();

    tovk::InstrumentMemory memory;
    if (parser.isSet(demoOption)) prepareDemo(memory);
    tovk::InstrumentContext ctx{link, settings, clock, messages, {}, memory};

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tovik"));
    window.setCentralWidget(makeChooser(ctx, window));
    window.resize(1000, 700);
    window.show();
    // The message boxes get their owner only now, so one shown while the link was being opened
    // above had none.
    messages.setOwner(&window);

    if (parser.isSet(quitOption)) {
        // Fractions count: "2.5" gives 2500 ms.
        const int ms = static_cast<int>(parser.value(quitOption).toDouble() * 1000);
        QTimer::singleShot(ms, &app, [] { QCoreApplication::exit(0); });
    }
    if (opener) {
        // exit() has no effect before exec() runs, so the instrument is opened by a zero timer
        // from inside the event loop. The program then ends as soon as the opener returns.
        // Capturing main()'s locals by reference works because exec() returns before they are
        // destroyed.
        QTimer::singleShot(0, &window, [&] {
            opener(ctx, &window);
            QCoreApplication::exit(0);
        });
    }
    const int result = app.exec();
    // The link is closed by hand while the port, the messages and the host it was given still
    // exist.
    link.closeDeviceLink();
    return result;
}
