// The program editor on the built-in simulation with a traffic-light
// program, for screenshots:
//
//   tovk_editor_gallery [--dialog | --run | --step | --timeline | --info | --condition | --files]
//
// --dialog opens the output command dialog over the editor, --run runs the
// program in the dialog with its result window, --step runs it to a
// breakpoint and goes on in single steps, --timeline runs it and opens the
// Ablauf window from the run dialog, --info opens the program
// info, --condition the condition chooser, --files the file selection.
#include "clock/clock.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/dialogs/key_state.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/interpreter/ui/timeline_lanes.h"
#include "tovk/interpreter/ui/timeline_window.h"
#include "tovk/program/ui/command_texts.h"
#include "tovk/program/ui/editor_menu.h"
#include "tovk/program/ui/program_editor.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();

    tovk::ProgramSettings settings = tovk::makeProgramSettings(QApplication::applicationFilePath().toStdString());
    kubel::SteadyClock clock;
    const std::unique_ptr<kubel::serial::SerialPort> port = kubel::serial::makeSystemSerialPort();
    tovk::QtMessageBoxes messages;
    tovk::KeyStateFilter keys;
    app.installEventFilter(&keys);
    tovk::DeviceLink link(clock, *port, messages, keys, settings.settingsFile);
    link.enterSimulation();

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Tovik"));
    main.setGeometry(0, 0, 1280, 1000);
    tovk::ProgramEditor editor(tovk::EditorContext{link, settings, messages, &keys, {}}, &main);
    editor.setMainWindowCommands([&editor](int id) {
        if (id == tovk::editorcmd::kClose) editor.editorWindow()->hide();
    });

    tovk::ProgramDocument& document = editor.document();
    document.program().replaceAll({
        "PROGRAMM",
        " Ausg\xE4nge = OOOO",
        " Uhr Start",
        " Wiederhole ",
        "\t Ausgang 0 = I",
        "\t Warte 0.5 Sekunden",
        "\t Ausgang 1 = I",
        "\t Warte 0.5 Sekunden",
        "\t Ausg\xE4nge = OIOO",
        "\t Zahl + 1",
        "\t Schreibe 'Durchlauf ' Zahl '  Zeit:' Zeit,D",
        "\t Wenn A-Eingang > 127 Dann",
        "\t\t Signalton",
        "\t Sonst",
        "\t\t Schreibe 'A-Eingang ' A-Eingang",
        "\t EndeWenn",
        "\t Ausgang 2 = O",
        " Bis Durchl\xE4ufe = 3",
        " Schreibe 'Fertig nach' Zeit ' Sekunden'",
        "ENDE.",
    });
    document.setFileName("/home/klasse/AMPEL.TVK");
    tovk::ProgramInfo info = document.info();
    info.name = "Ampel";
    info.commandTime = 100;
    document.replaceInfo(info);
    document.setModified(false);
    document.program().selectOnly(10);

    // NCMENU in the menu bar, as the main window shows it beside the editor.
    for (QMenu* menu : editor.editorMenus()) main.menuBar()->addMenu(menu);
    QObject::connect(&main, &QObject::destroyed, [&main] { main.menuBar()->clear(); });
    main.show();
    editor.editorWindow()->move(60, 70);
    editor.editorWindow()->show();

    if (args.contains(QStringLiteral("--dialog"))) {
        QTimer::singleShot(300, &editor, [&editor] {
            editor.program().selectOnly(16);
            editor.insertCommand(tovk::texts::kOutput);
        });
    } else if (args.contains(QStringLiteral("--run"))) {
        QTimer::singleShot(300, &editor, [&editor] { editor.command(tovk::editorcmd::kRun); });
    } else if (args.contains(QStringLiteral("--step"))) {
        document.program().toggleBreakpoint(16);
        document.program().toggleBreakpoint(9);
        QTimer::singleShot(300, &editor, [&editor] { editor.command(tovk::editorcmd::kRun); });
        // Once the run waits at its first breakpoint, three single steps.
        for (int at : {2600, 3000, 3400}) {
            QTimer::singleShot(at, &editor, [] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (auto* step = window->findChild<QPushButton*>(QString::number(tovk::RunDialog::kIdStepButton)))
                        if (step->isVisible()) step->click();
            });
        }
    } else if (args.contains(QStringLiteral("--timeline"))) {
        QTimer::singleShot(300, &editor, [&editor] { editor.command(tovk::editorcmd::kRun); });
        QTimer::singleShot(800, &editor, [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* open = window->findChild<QPushButton*>(QStringLiteral("ablaufOeffnen"))) open->click();
        });
        // Well into the run: the runs of "Ausgang 0 = I" marked, the
        // Zeitmarke in the second pass.
        QTimer::singleShot(5200, &editor, [&editor] {
            if (tovk::RunTimelineWindow* window = editor.timelineWindow()) {
                window->move(80, 420);
                window->listing()->setCurrentRow(4);
                window->lanes()->setCursorAt(2050);
            }
        });
    } else if (args.contains(QStringLiteral("--info"))) {
        QTimer::singleShot(300, &editor, [&editor] { editor.command(tovk::editorcmd::kInfo); });
    } else if (args.contains(QStringLiteral("--condition"))) {
        QTimer::singleShot(300, &editor, [&editor] { editor.insertCommand(tovk::texts::kDecision); });
    } else if (args.contains(QStringLiteral("--files"))) {
        QTimer::singleShot(300, &editor, [&editor] { editor.command(tovk::editorcmd::kOpen); });
    }
    return app.exec();
}
