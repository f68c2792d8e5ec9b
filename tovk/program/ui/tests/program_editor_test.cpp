#include "editor_fixture.h"
#include "tovk/dialogs/link_reconnector.h"
#include "tovk/files/program_file.h"
#include "tovk/instruments/ui/analog_meter.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/program/ui/command_texts.h"
#include "tovk/program/ui/editor_menu.h"
#include "tovk/shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include <fstream>

namespace tovk {
namespace {

using namespace testing;
using Lines = std::vector<std::string>;

// The decimal form of the number is the widget's object name. findChild gives null when no list
// has that name, and the callers use the result at once, so a renumbered list crashes the test
// instead of failing an expectation.
QListWidget* listOf(ProgramEditor& editor, int id)
{
    return editor.editorWindow()->findChild<QListWidget*>(QString::number(id));
}

QString status(ProgramEditor& editor)
{
    return editor.editorWindow()->findChild<QLabel*>(QStringLiteral("1107"))->text();
}

class Editor : public EditorTest {
protected:
    // Calls the editor directly, past the command list and its keys. The dialogs a command needs
    // are opened and answered inside this call, so the result can be checked right after it.
    void insert(int command) { editor->insertCommand(command); }
    void pressOnListing(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(listOf(*editor, 1101), static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(Editor, StartsWithANewProgram)
{
    EXPECT_EQ(lines(), (Lines{"PROGRAMM", "ENDE."}));
    // The selected line is where the next command goes in. A new program starts on its last line,
    // so the first command lands between the two.
    EXPECT_EQ(editor->program().selectedLines(), std::vector<int>{1});
    EXPECT_EQ(listOf(*editor, 1103)->count(), 11);
    EXPECT_EQ(listOf(*editor, 1103)->currentRow(), 0);
    EXPECT_EQ(status(*editor), QStringLiteral("Ok"));
    // A font whose zero is told from the letter O: "Ausgang 0 = O".
    EXPECT_EQ(listOf(*editor, 1101)->font().families().value(0), QStringLiteral("DejaVu Sans Mono"));
    auto* meter = editor->editorWindow()->findChild<AnalogMeter*>(QStringLiteral("2111"));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->maximum(), 255);
    EXPECT_EQ(meter->scaleText(), QStringLiteral("D-Eingang;0;0,5;1,0;1,5;2,0;2,5"));
    EXPECT_TRUE(editor->editorWindow()->findChild<QCheckBox*>(QStringLiteral("103"))->isChecked());
}

TEST_F(Editor, InsertingOnTheEndLineOfANewProgram)
{
    insert(texts::kBeep);
    EXPECT_EQ(lines(), (Lines{"PROGRAMM", " Signalton", "ENDE."}));
    // The new line takes index 1 and pushes the end line to 2. The selection goes along with the
    // end line, so a further command would follow this one.
    EXPECT_EQ(editor->program().selectedLines(), std::vector<int>{2});
    // The program and the list widget hold their own selections, so both are checked.
    EXPECT_EQ(listOf(*editor, 1101)->item(2)->isSelected(), true);
    EXPECT_EQ(status(*editor), QStringLiteral("Geändert"));
}

TEST_F(Editor, LoopWithKeyPressTakesTheNextCommandInside)
{
    dialogs.add(choose(0));
    insert(texts::kLoop);
    EXPECT_EQ(lines(), (Lines{"PROGRAMM", " Wiederhole ", " Bis Tastendruck", "ENDE."}));
    // The loop puts in two lines, at 1 and 2, and selects the closing one. The next command is
    // inserted before that line and so becomes the loop's body.
    EXPECT_EQ(editor->program().selectedLines(), std::vector<int>{2});
    insert(texts::kClockStart);
    EXPECT_EQ(lines()[2], "\t Uhr Start");
    // The stored line has a tab for its depth and then a space. The listing shows the tab as two
    // spaces, which makes three in front of the text.
    EXPECT_EQ(listOf(*editor, 1101)->item(2)->text(), QStringLiteral("   Uhr Start"));
}

TEST_F(Editor, DecisionSelectsItsElseLine)
{
    // Two dialogs follow one another: the first picks the kind of condition, the second its value.
    // Both answers have to be queued before the insert.
    dialogs.add(choose(8));
    dialogs.add(setAndOk(103, QStringLiteral("I")));
    insert(texts::kDecision);
    EXPECT_EQ(lines(), (Lines{"PROGRAMM", " Wenn StartTaster  = I Dann", " Sonst", " EndeWenn", "ENDE."}));
    EXPECT_EQ(editor->program().selectedLines(), std::vector<int>{2});
    EXPECT_EQ(dialogs.opened, (QStringList{"DIALOG_F", "F_T"}));
}

TEST_F(Editor, InsertingOnTheHeadLineInsertsAtLineOne)
{
    editor->program().selectOnly(0);
    dialogs.add(setAndOk(101, QStringLiteral("1")));
    insert(texts::kWait);
    EXPECT_EQ(lines(), (Lines{"PROGRAMM", " Warte 1 Sekunden", "ENDE."}));
}

TEST_F(Editor, CancelledDialogInsertsNothing)
{
    dialogs.add(cancel());
    insert(texts::kOutput);
    EXPECT_EQ(lines(), (Lines{"PROGRAMM", "ENDE."}));
    EXPECT_FALSE(editor->program().isModified());
}

TEST_F(Editor, EnterInsertsTheChosenCommandAndFocusesTheCommandList)
{
    editor->editorWindow()->show();
    // The command numbers double as row numbers of the command list, so reordering either one
    // means reordering the other.
    listOf(*editor, 1103)->setCurrentRow(texts::kNewSheet);
    pressOnListing(Qt::Key_Return);
    EXPECT_EQ(lines()[1], " Neues Blatt");
    EXPECT_EQ(editor->editorWindow()->focusWidget(), listOf(*editor, 1103));
    // Ctrl+Up in the command list moves the listing's line.
    QTest::keyClick(listOf(*editor, 1103), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(editor->program().focusLine(), 1);
    EXPECT_EQ(listOf(*editor, 1103)->currentRow(), texts::kNewSheet);
    QTest::keyClick(listOf(*editor, 1103), Qt::Key_3);
    EXPECT_EQ(editor->editorWindow()->focusWidget(),
              editor->editorWindow()->findChild<QCheckBox*>(QStringLiteral("100")));
}

TEST_F(Editor, BackspaceOnElseSelectsTheWholeDecision)
{
    editor->program().replaceAll(
        {"PROGRAMM", " Wenn Tastendruck Dann", "\t Signalton", " Sonst", "\t Uhr Stop", " EndeWenn", "ENDE."});
    editor->program().selectOnly(3);
    pressOnListing(Qt::Key_Backspace);
    EXPECT_EQ(editor->program().selectedLines(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(listOf(*editor, 1101)->selectedItems().size(), 5);
}

TEST_F(Editor, BackspaceOnOtherLinesShowsWhereTheyStand)
{
    editor->program().replaceAll({"PROGRAMM", " Wiederhole ", "\t Uhr Start", " Bis Tastendruck", "ENDE."});
    editor->program().selectOnly(2);
    pressOnListing(Qt::Key_Backspace);
    ASSERT_EQ(messages.shown().size(), 1u);
    // The line number is the index counted from "PROGRAMM" as 0. The text comes without its
    // indentation, and the one tab is given as depth 1 instead.
    EXPECT_EQ(messages.shown()[0].text, "Programmzeile: 2\nUhr Start\nTiefe: 1");
    EXPECT_EQ(messages.shown()[0].caption, "Tovik");
    EXPECT_EQ(messages.shown()[0].icon, MessageIcon::Information);

    // A long comment is shown whole, with the depth after it.
    std::string umlauts;
    // The program line has the letter as the single Latin-1 byte E4, the message has it as the two
    // UTF-8 bytes C3 A4. The 250 letters therefore come out as 500 bytes.
    for (int i = 0; i < 250; ++i) umlauts += "\xC3\xA4";
    editor->program().replaceAll({"PROGRAMM", " ;" + std::string(250, '\xE4'), "ENDE."});
    editor->program().selectOnly(1);
    pressOnListing(Qt::Key_Backspace);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, "Programmzeile: 1\n;" + umlauts + "\nTiefe: 0");
}

TEST_F(Editor, ChangingALineKeepsItsIndentation)
{
    editor->program().replaceAll(
        {"PROGRAMM", " Wiederhole ", "\t Warte 2.5 Sekunden", " Bis Durchl\xE4ufe = 3", "ENDE."});
    // Starts from an unchanged program, so that the "Geändert" at the end stems from the edits
    // made here.
    editor->program().setModified(false);
    editor->program().selectOnly(2);
    // The dialog must open with the line's present value. The new one is typed with a comma and
    // stored with a point, 0,5 becoming 0.5, while the tab in front stays.
    dialogs.add([](QDialog& dialog) {
        EXPECT_EQ(comboOf(dialog, 101)->currentText(), QStringLiteral("2.5"));
        return setAndOk(101, QStringLiteral("0,5"))(dialog);
    });
    editor->command(editorcmd::kChange);
    EXPECT_EQ(lines()[2], "\t Warte 0.5 Sekunden");
    EXPECT_EQ(editor->program().selectedLines(), std::vector<int>{2});

    // Shown so that the listing is laid out and the line has a real place for the mouse to hit.
    editor->editorWindow()->show();
    editor->program().selectOnly(3);
    dialogs.add([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QListWidget*>(QStringLiteral("101"))->currentRow(), 10);
        return click(dialog, 1);
    });
    dialogs.add(setAndOk(101, QStringLiteral("5")));
    QListWidget* listing = listOf(*editor, 1101);
    const QPoint onLine = listing->visualItemRect(listing->item(3)).center();
    // An item view takes its mouse events on the viewport, and visualItemRect gives viewport
    // coordinates, so the clicks go there and not to the list widget itself.
    QTest::mouseClick(listing->viewport(), Qt::LeftButton, {}, onLine);
    QTest::mouseDClick(listing->viewport(), Qt::LeftButton, {}, onLine);
    EXPECT_EQ(lines()[3], " Bis Durchl\xE4ufe = 5");
    EXPECT_EQ(status(*editor), QStringLiteral("Geändert"));
}

TEST_F(Editor, ProgramInfoTakesCommaTimes)
{
    editor->program().selectOnly(0);
    dialogs.add([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("INFOTREE"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("105"))->text(), QStringLiteral("0.5"));
        dialog.findChild<QLineEdit*>(QStringLiteral("101"))->setText(QStringLiteral("Ampel"));
        dialog.findChild<QLineEdit*>(QStringLiteral("105"))->setText(QStringLiteral("0,25"));
        return click(dialog, 1);
    });
    editor->command(editorcmd::kChange); // on "PROGRAMM"
    // The dialog shows seconds, the document keeps milliseconds: 0,25 typed becomes 250 and is
    // shown as 0.25 the next time.
    EXPECT_EQ(editor->document().info().commandTime, 250);
    EXPECT_EQ(editor->document().info().name, "Ampel");
    EXPECT_EQ(status(*editor), QStringLiteral("Geändert"));

    editor->program().setModified(false);
    dialogs.add([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("105"))->text(), QStringLiteral("0.25"));
        dialog.findChild<QLineEdit*>(QStringLiteral("101"))->setText(QStringLiteral("anders"));
        // Button 2 cancels: the name typed just before is dropped and the program stays
        // unmodified.
        return click(dialog, 2);
    });
    editor->command(editorcmd::kInfo);
    EXPECT_EQ(editor->document().info().name, "Ampel");
    EXPECT_FALSE(editor->program().isModified());

    dialogs.add(ok());
    editor->command(editorcmd::kInfo);
    EXPECT_TRUE(editor->program().isModified()); // OK without a change
}

TEST_F(Editor, RunChoosesTheDialogWithResultsForWritePrograms)
{
    dialogs.add(cancel());
    editor->command(editorcmd::kRun);
    // The dialog is picked from the program's lines at the moment of the command. One "Schreibe"
    // line is enough to change it, and the menu command and the start button share this choice.
    editor->program().replaceAll({"PROGRAMM", " Schreibe Zahl", "ENDE."});
    dialogs.add(cancel());
    editor->command(editorcmd::kStartButton);
    EXPECT_EQ(dialogs.opened, (QStringList{"RUN", "DIALOG_NCRUN"}));
}

TEST_F(Editor, RunSelectsTheLinesAsItGoes)
{
    editor->program().replaceAll({"PROGRAMM", " Signalton", "ENDE."});
    std::vector<std::vector<int>> seen;
    dialogs.add([&](QDialog& dialog) {
        auto& run = static_cast<RunDialog&>(dialog);
        run.begin();
        seen.push_back(editor->program().selectedLines());
        // The editor window is not shown in this test, so isVisible would be false in either
        // state. isVisibleTo tells whether the widget itself has been hidden.
        EXPECT_FALSE(
            editor->editorWindow()->findChild<QWidget*>(QStringLiteral("516"))->isVisibleTo(editor->editorWindow()));
        while (!run.hasEnded()) {
            run.tick();
            seen.push_back(editor->program().selectedLines());
        }
        return click(dialog, 1);
    });
    editor->command(editorcmd::kRun);
    // One entry is from begin and three are from ticks. The selection goes from 0 to 2, and the
    // third tick ends the run while staying on the end line.
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{0}, {1}, {2}, {2}}));
    EXPECT_TRUE(
        editor->editorWindow()->findChild<QWidget*>(QStringLiteral("516"))->isVisibleTo(editor->editorWindow()));
}

TEST_F(Editor, MenuStatesFollowTheSelection)
{
    QList<QMenu*> menus = editor->editorMenus();
    // The states are worked out from the current selection and clipboard on request, so they are
    // brought up to date before an entry is read.
    auto enabled = [&](int id) {
        editor->updateMenuStates();
        return menuEntry(menus, id)->isEnabled();
    };
    editor->program().replaceAll(
        {"PROGRAMM", " Wiederhole ", "\t Signalton", " Bis Tastendruck", " Uhr Start", "ENDE."});
    editor->program().selectOnly(2);
    EXPECT_TRUE(enabled(editorcmd::kCopy));
    EXPECT_TRUE(enabled(editorcmd::kDeleteLine));
    EXPECT_FALSE(enabled(editorcmd::kChange));
    editor->program().selectOnly(1);
    EXPECT_FALSE(enabled(editorcmd::kCut));
    EXPECT_FALSE(enabled(editorcmd::kDeleteLine)); // its block is not empty
    editor->program().selectOnly(3);
    EXPECT_TRUE(enabled(editorcmd::kChange));
    // The clipboard is shared by the whole process. Text left by an earlier test could otherwise
    // enable pasting.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(enabled(editorcmd::kPaste));
    editor->program().selectOnly(2);
    pressOnListing(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(enabled(editorcmd::kPaste));
    editor->program().selectOnly(5);
    pressOnListing(Qt::Key_Insert, Qt::ShiftModifier);
    // The line was copied from depth 1 with its tab and is pasted at depth 0 without it. It pushes
    // the end line to 6, and the deletion below brings that back to 5.
    EXPECT_EQ(lines()[5], " Signalton");
    editor->program().selectOnly(5);
    pressOnListing(Qt::Key_Delete);
    EXPECT_EQ(lines()[5], "ENDE.");
    EXPECT_TRUE(enabled(editorcmd::kRun));
}

TEST_F(Editor, TitleWhileShown)
{
    mainWindow.setWindowTitle(QStringLiteral("Tovik"));
    editor->editorWindow()->show();
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Tovik - OHNENAME.TVK"));
    // The refresh timer runs while the editor is shown and stops when it is hidden, so a hidden
    // editor does not go on polling the device.
    EXPECT_TRUE(editor->refreshTimer().isActive());
    EXPECT_EQ(editor->refreshTimer().interval(), 5);
    editor->editorWindow()->hide();
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Tovik"));
    EXPECT_FALSE(editor->refreshTimer().isActive());
}

TEST_F(Editor, NewAsksOnlyWhenChanged)
{
    editor->command(editorcmd::kNew);
    EXPECT_TRUE(dialogs.opened.isEmpty());
    insert(texts::kBeep);
    dialogs.add(cancel());
    editor->command(editorcmd::kNew);
    EXPECT_EQ(dialogs.opened, QStringList{"SICHDAT"});
    EXPECT_EQ(lines().size(), 3u);
}

TEST_F(Editor, NoInTheSavePromptOnOpenDropsTheChanges)
{
    const QString file = folder.path() + "/AMPEL.TVK";
    {
        // The file is written from a separate document, so the editor under test knows nothing of
        // it before the open command.
        ProgramDocument stored;
        stored.program().replaceAll({"PROGRAMM", " Uhr Start", "ENDE."});
        ASSERT_TRUE(saveProgram(stored, file.toStdString(), messages));
    }
    insert(texts::kBeep);
    // Put back after the command, so that later tests keep their working directory whatever the
    // file selection does to it.
    const QString before = QDir::currentPath();
    dialogs.add([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("SELECTOR"));
        dialog.findChild<QLineEdit*>(QStringLiteral("16"))->setText(file);
        return click(dialog, 1);
    });
    // The file is chosen first and the save prompt comes second. Button 7 is No: the inserted line
    // is dropped and the chosen file is loaded.
    dialogs.add([](QDialog& dialog) { return click(dialog, 7); });
    editor->command(editorcmd::kOpen);
    QDir::setCurrent(before);
    EXPECT_EQ(lines(), (Lines{"PROGRAMM", " Uhr Start", "ENDE."}));
    EXPECT_FALSE(editor->program().isModified());
    EXPECT_EQ(status(*editor), QStringLiteral("Ok"));
}

TEST_F(Editor, LiveViewFollowsTheDevice)
{
    editor->editorWindow()->show();
    link->enterCardMode(); // outputs are written, and kept, outside simulation
    // Box 100 + n stands for bit n. Pattern 5 is bits 0 and 2, so box 100 is on and 101 off;
    // clicking 101 adds 2 and gives 7.
    link->io().outputPattern = 5;
    editor->refresh();
    auto box = [&](int id) { return editor->editorWindow()->findChild<QCheckBox*>(QString::number(id)); };
    EXPECT_TRUE(box(100)->isChecked());
    EXPECT_FALSE(box(101)->isChecked());
    box(101)->click();
    EXPECT_EQ(link->io().outputPattern, 7);

    // In simulation the boxes keep what was clicked, and a lamp click
    // toggles the simulated input.
    link->enterSimulation();
    editor->refresh();
    ASSERT_FALSE(box(103)->isChecked());
    box(103)->click();
    editor->refresh();
    EXPECT_TRUE(box(103)->isChecked());
    // The 7 set before is still there, and box 103 adds bit 3: 7 + 8 = 15.
    EXPECT_EQ(link->io().outputPattern, 15);
    auto* lamp = editor->editorWindow()->findChild<QRadioButton*>(QStringLiteral("302"));
    const int before = link->io().simulatedInputPattern;
    lamp->click();
    // Lamp 302 stands for bit 2, with the value 4. The click flips that bit and leaves the others,
    // so the check works from whatever pattern was there before.
    EXPECT_EQ(link->io().simulatedInputPattern, before ^ 4);
    EXPECT_EQ(lamp->isChecked(), ((before ^ 4) & 4) != 0);
}

// An unplugged adapter reads as 0 V: the live view greys out under "Keine
// Messwerte" with its last values, as the panel does, reads nothing and
// looks again only at the link's reconnect period.
TEST_F(Editor, LiveViewGreysOutWhileThePortIsGone)
{
    const QString device = folder.path() + "/ttyUSB0";
    QFile(device).open(QIODevice::WriteOnly);
    // The temporary stream is closed at the end of this statement, so the settings are on disk
    // before the link is opened with the name COM1.
    std::ofstream(settings.settingsFile) << "[Schnittstellen]\nCOM1=" << device.toStdString() << "\n";
    port.setResponder([](std::uint8_t b, kubel::serial::FakeSerialPort& p) {
        if (b >= 1 && b <= 4) p.queueReply(200, 1); // the channel byte of a reading
    });
    ASSERT_EQ(link->openDeviceLink("COM1"), 0);
    editor->editorWindow()->show();
    editor->refresh();
    auto* meter = editor->editorWindow()->findChild<AnalogMeter*>(QStringLiteral("1110"));
    auto* notice = editor->editorWindow()->findChild<QLabel*>(QStringLiteral("noValues"));
    ASSERT_TRUE(meter && notice);
    EXPECT_EQ(meter->valueText(), QStringLiteral("200"));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(editor->refreshTimer().interval(), ProgramEditor::kRefreshPeriodMs);

    port.unplug();
    // This refresh meets the loss. What it wrote is then cleared, so the next one can be shown to
    // send nothing.
    editor->refresh();
    port.clearWritten();
    editor->refresh();
    EXPECT_TRUE(port.written().empty());
    EXPECT_EQ(meter->valueText(), QStringLiteral("200"));
    EXPECT_FALSE(meter->isEnabled());
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("Keine Messwerte\nVerbindung zu COM1 unterbrochen"));
    EXPECT_EQ(editor->refreshTimer().interval(), LinkReconnector::kPeriodMs);

    port.plug();
    // Reconnecting is enough by itself: the notice goes, the meter is enabled and the timer
    // returns to its short period without a refresh call here.
    ASSERT_TRUE(link->reconnect());
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(meter->isEnabled());
    EXPECT_EQ(editor->refreshTimer().interval(), ProgramEditor::kRefreshPeriodMs);
}

// While a program runs, the live view shows what the run has read and
// reads nothing itself: the program's exchanges never wait behind it.
TEST_F(Editor, LiveViewShowsTheRunsReadingsDuringARun)
{
    // A whole Kubel: a reading left unanswered makes the link wait for the
    // late answer before it sends the next one.
    port.setResponder([](std::uint8_t b, kubel::serial::FakeSerialPort& p) {
        // Each channel answers with its own value, 40 for channel 1 and 80 for channel 2, so a
        // meter showing the wrong channel would be noticed.
        if (b >= 1 && b <= 4) p.queueReply(static_cast<std::uint8_t>(40 * b), 1);
        if (b == 12) p.queueReply(0x0F, 1);
        if (b == 13) p.queueReply(1, 1);
    });
    ASSERT_EQ(link->openDeviceLink("COM1"), 0);
    editor->editorWindow()->show();
    editor->refresh();
    auto meter = [&](const char* id) {
        return editor->editorWindow()->findChild<AnalogMeter*>(QString::fromLatin1(id));
    };
    EXPECT_EQ(meter("1111")->valueText(), QStringLiteral("80"));

    editor->program().replaceAll({"PROGRAMM", " Zahl = A-Eingang", "ENDE."});
    std::vector<std::uint8_t> duringRun;
    dialogs.add([&](QDialog& dialog) {
        auto& run = static_cast<RunDialog&>(dialog);
        run.begin();
        port.clearWritten();
        editor->refresh();
        EXPECT_FALSE(meter("1110")->isEnabled()); // not read by the run yet
        EXPECT_FALSE(meter("1111")->isEnabled());
        while (!run.hasEnded()) run.tick();
        // Cleared after the last tick, so that whatever is recorded next could come from the
        // refresh alone.
        port.clearWritten();
        editor->refresh();
        duringRun = port.written();
        EXPECT_TRUE(meter("1110")->isEnabled());
        EXPECT_EQ(meter("1110")->valueText(), QStringLiteral("40"));
        // This meter showed 80 before the run, but the program has read channel 1 and not channel
        // 2. An older value must not pass for one of the run's readings.
        EXPECT_FALSE(meter("1111")->isEnabled());
        return click(dialog, 1);
    });
    editor->command(editorcmd::kRun);
    EXPECT_TRUE(duringRun.empty());
    // With the run dialog closed the view reads the device itself again, so the second meter comes
    // back and bytes are sent.
    editor->refresh();
    EXPECT_TRUE(meter("1111")->isEnabled());
    EXPECT_FALSE(port.written().empty());
}

TEST_F(Editor, HelpAndClose)
{
    int sent = 0;
    editor->setMainWindowCommands([&](int id) { sent = id; });
    editor->editorWindow()->findChild<QPushButton*>(QStringLiteral("998"))->click();
    EXPECT_EQ(helpTopics, std::vector<int>{500});
    editor->editorWindow()->findChild<QPushButton*>(QStringLiteral("514"))->click();
    // The close button does not hide the editor itself. It sends command 2 to the main window,
    // which does the hiding.
    EXPECT_EQ(sent, 2);
}

// The editor inside the real main window: shown and hidden by it, with
// NCMENU in its menu bar and the save question before the program ends.
TEST(EditorInMainWindow, ShowHideTitleAndSaveQuestion)
{
    QTemporaryDir folder;
    ProgramSettings settings = makeProgramSettings((folder.path() + "/tovk").toStdString());
    kubel::ManualClock clock;
    kubel::serial::FakeSerialPort port{clock};
    QtMessageBoxes messages;
    // Answers any message box at once, so that none of them waits for a user.
    messages.setAnswerer([](const QtMessageBoxes::Shown&) { return MessageAnswer::Ok; });
    QuietHost host;
    DeviceLink link(clock, port, messages, host, settings.settingsFile);
    link.enterSimulation();
    ProgramEditor editor(EditorContext{link, settings, messages, nullptr, {}});
    ScriptedRunner dialogs;
    editor.setDialogRunner(dialogs.runner());
    {
        MainWindow window(settings, link, editor);
        editor.editorWindow()->setParent(&window, editor.editorWindow()->windowFlags());
        window.show();

        window.command(mainmenu::kProgram);
        EXPECT_TRUE(editor.editorWindow()->isVisible());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tovik - OHNENAME.TVK"));
        EXPECT_TRUE(window.menusInBar().contains(editor.editorMenus()[0]));

        window.command(editorcmd::kNew); // forwarded; nothing changed, nothing asked
        editor.insertCommand(texts::kBeep);
        dialogs.add(cancel());
        EXPECT_FALSE(window.mayClose());
        EXPECT_EQ(dialogs.opened, QStringList{"SICHDAT"});

        editor.editorWindow()->findChild<QPushButton*>(QStringLiteral("514"))->click();
        EXPECT_FALSE(editor.editorWindow()->isVisible());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tovik"));
    }
    EXPECT_EQ(editor.editorWindow(), nullptr); // the main window took it along
}

} // namespace
} // namespace tovk
