// A traffic light built through the editor's dialogs only, saved, opened
// again and run against kubel-sim on a pseudo-terminal with the real port
// layer. Real time passes here, so the program is short.
#include "dialog_script.h"
#include "kubel_sim_client.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/program/ui/command_texts.h"
#include "tovk/program/ui/editor_menu.h"
#include "tovk/program/ui/program_editor.h"
#include "tovk/testing/fake_link_hosts.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tovk {
namespace {

using namespace testing;

// Fills the name field of the save or open dialog, control 16, and clicks OK.
Script typeName(const QString& name)
{
    return [name](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("16"))->setText(name);
        return click(dialog, 1);
    };
}

// Answers the dialog of a single output: combo 102 takes the output's number, combo 103 its state
// letter.
Script output(const char* which, const char* letter)
{
    return [which, letter](QDialog& dialog) {
        comboOf(dialog, 102)->setCurrentText(QString::fromLatin1(which));
        comboOf(dialog, 103)->setCurrentText(QString::fromLatin1(letter));
        return click(dialog, 1);
    };
}

TEST(EndToEnd, TrafficLightBuiltSavedOpenedAndRunAgainstTheSimulator)
{
    kubel::sim::SimProcess sim;
    // The simulator has to be running before its device path can be asked for. That path goes into
    // KUBEL_COM1, which must be set when COM1 is opened below.
    ASSERT_TRUE(sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {}));
    ::setenv("KUBEL_COM1", sim.devicePath().c_str(), 1);

    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    // File names are typed without a folder later on, so the current directory decides where they
    // land. The old one is put back after the run.
    QDir::setCurrent(folder.path());
    ProgramSettings settings = makeProgramSettings((folder.path() + "/tovk").toStdString());
    kubel::SteadyClock clock;
    const auto port = kubel::serial::makeSystemSerialPort();
    QtMessageBoxes messages;
    // Answers each message box at once, so none can hold up the test.
    messages.setAnswerer([](const QtMessageBoxes::Shown&) { return MessageAnswer::Ok; });
    QuietHost host;
    DeviceLink link(clock, *port, messages, host, settings.settingsFile);
    ASSERT_EQ(link.openDeviceLink("COM1"), 0);
    ::unsetenv("KUBEL_COM1");

    ProgramEditor editor(EditorContext{link, settings, messages, nullptr, {}});
    ScriptedRunner dialogs;
    editor.setDialogRunner(dialogs.runner());
    // The scripts are queued first because insertCommand opens its dialogs before it returns, and
    // each dialog takes the next script in the queue.
    auto insert = [&](int command, std::initializer_list<Script> scripts) {
        for (const Script& script : scripts) dialogs.add(script);
        editor.insertCommand(command);
    };

    // All lamps off, then two passes of red, red and yellow, green.
    insert(texts::kOutputs, {setAndOk(102, QStringLiteral("oooo"))});
    // Two dialogs open here: the chooser, where row 10 is the pass count, and then the dialog for
    // that count, which takes the second script. The following commands land inside the loop.
    insert(texts::kLoop, {choose(10), setAndOk(101, QStringLiteral("2"))});
    insert(texts::kOutput, {output("0", "I")});
    insert(texts::kWait, {setAndOk(101, QStringLiteral("0,1"))});
    insert(texts::kOutput, {output("1", "I")});
    insert(texts::kWait, {setAndOk(101, QStringLiteral("0,1"))});
    insert(texts::kOutputs, {setAndOk(102, QStringLiteral("OIOO"))});
    insert(texts::kWait, {setAndOk(101, QStringLiteral("0,1"))});
    insert(texts::kOutput, {output("2", "O")});
    // Answers the program info dialog: 101 is the name and 105 the command time in seconds, so
    // "0,02" should be stored as 20 ms.
    dialogs.add([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("101"))->setText(QStringLiteral("Ampel"));
        dialog.findChild<QLineEdit*>(QStringLiteral("105"))->setText(QStringLiteral("0,02"));
        return click(dialog, 1);
    });
    editor.command(editorcmd::kInfo);
    // The lines hold the normalised input: "oooo" became OOOO and "0,1" became 0.1. Lines inside
    // the loop carry a tab, and the loop's end shows the two passes.
    const std::vector<ProgramLine> built{
        "PROGRAMM",
        " Ausg\xE4nge = OOOO",
        " Wiederhole ",
        "\t Ausgang 0 = I",
        "\t Warte 0.1 Sekunden",
        "\t Ausgang 1 = I",
        "\t Warte 0.1 Sekunden",
        "\t Ausg\xE4nge = OIOO",
        "\t Warte 0.1 Sekunden",
        "\t Ausgang 2 = O",
        " Bis Durchl\xE4ufe = 2",
        "ENDE.",
    };
    ASSERT_EQ(editor.program().lines(), built);

    // The typed name is changed on saving: it goes to upper case and .txt gives way to .TVK.
    dialogs.add(typeName(QStringLiteral("ampel.txt")));
    editor.command(editorcmd::kSave);
    ASSERT_TRUE(QFile::exists(folder.path() + "/AMPEL.TVK"));
    editor.command(editorcmd::kNew); // saved: no question
    // A new program consists of PROGRAMM and ENDE. alone, which shows that the old lines are gone
    // before the file is opened.
    ASSERT_EQ(editor.program().lineCount(), 2);
    dialogs.add(typeName(QStringLiteral("AMPEL.TVK")));
    editor.command(editorcmd::kOpen);
    ASSERT_EQ(editor.program().lines(), built);
    // kNew came in between, so these values can only come from the file.
    EXPECT_EQ(editor.document().info().commandTime, 20);
    EXPECT_EQ(editor.document().info().name, "Ampel");

    dialogs.add([](QDialog& dialog) {
        // The cast relies on kRun opening the run dialog, which the name check confirms. The
        // script drives the run by hand, and the limit of 200 ticks makes a run that doesn't end
        // fail instead of hanging.
        auto& run = static_cast<RunDialog&>(dialog);
        EXPECT_EQ(run.objectName(), QStringLiteral("RUN"));
        run.begin();
        for (int ticks = 0; !run.hasEnded() && ticks < 200; ++ticks) run.tick();
        EXPECT_TRUE(run.hasEnded());
        return click(dialog, 1);
    });
    editor.command(editorcmd::kRun);
    QDir::setCurrent(before);

    // What the Kubel received, change by change.
    std::vector<std::string> changes;
    // An empty line ends the reading, and lines that don't report outputs are dropped.
    for (std::string line = sim.readLine(2000); !line.empty(); line = sim.readLine(500))
        if (line.rfind("Ausgänge ", 0) == 0) changes.push_back(line);
    // The rightmost digit is output 0. Switching on 0 gives 1, adding 1 gives 3, the pattern OIOO
    // leaves only output 2, which is 4, and switching that off gives 0. Two passes therefore make
    // eight changes.
    const std::vector<std::string> pass{"Ausgänge 0001 1", "Ausgänge 0011 3", "Ausgänge 0100 4", "Ausgänge 0000 0"};
    std::vector<std::string> expected = pass;
    expected.insert(expected.end(), pass.begin(), pass.end());
    // The first "all off" is a change only if the simulator started with its
    // lamps on.
    if (!changes.empty() && changes.front() == "Ausgänge 0000 0" && changes.size() == expected.size() + 1)
        changes.erase(changes.begin());
    EXPECT_EQ(changes, expected);
    // The loop body ends by switching off the last lamp, so the link's own record must agree with
    // the simulator's.
    EXPECT_EQ(link.io().outputPattern, 0);
    link.closeDeviceLink();
}

} // namespace
} // namespace tovk
