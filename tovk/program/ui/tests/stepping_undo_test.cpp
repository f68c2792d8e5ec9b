// The editor's side of stepping through a run (the running line and the
// breakpoints in the listing) and undo/redo, through the real widgets.

#include "editor_fixture.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/program/ui/command_texts.h"
#include "tovk/program/ui/editor_menu.h"
#include "tovk/program/ui/listing_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace tovk {
namespace {

using namespace testing;
using Lines = std::vector<std::string>;

// Fixture that has the editor's window on screen before a test body runs, so that keys sent to the
// listing pass through the real widget. Handlers for dialogs are queued in `dialogs` before the
// command or key that opens them.
class EditorStepping : public EditorTest {
protected:
    EditorStepping()
    {
        editor->editorWindow()->show();
        QApplication::setActiveWindow(editor->editorWindow());
        // An ASSERT_ macro cannot be used in a constructor because it returns a void value, so a
        // window that does not become active is recorded as a failure and the test body still
        // runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor->editorWindow()));
    }
    ListingView* listing() { return static_cast<ListingView*>(editor->listing()); }
    // The label is found by its object name at each call, so the text is the current one and no
    // pointer to it is kept.
    QString status() { return editor->editorWindow()->findChild<QLabel*>(QStringLiteral("1107"))->text(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(listing(), static_cast<Qt::Key>(key), modifiers);
    }
    // Buttons carry their id as object name, so id 5 is looked up as "5"; the result is null when
    // the dialog has no such button.
    static QPushButton* button(QDialog& dialog, int id) { return dialog.findChild<QPushButton*>(QString::number(id)); }
};

TEST_F(EditorStepping, F9MarksABreakpointThatARunPausesBefore)
{
    editor->program().replaceAll({"PROGRAMM", " Zahl = 1", " Zahl = 2", " Zahl = 3", "ENDE."});
    editor->program().selectOnly(2);
    key(Qt::Key_F9);
    EXPECT_EQ(editor->program().breakpoints(), std::set<int>{2});
    editor->program().selectOnly(3);
    key(Qt::Key_F9);
    key(Qt::Key_F9);
    EXPECT_EQ(editor->program().breakpoints(), std::set<int>{2});

    std::vector<int> running;
    dialogs.add([&](QDialog& dialog) {
        auto& run = static_cast<RunDialog&>(dialog);
        run.begin();
        running.push_back(listing()->runningLine());
        for (int i = 0; i < 4 && !run.isPaused(); ++i) {
            run.tick();
            running.push_back(listing()->runningLine());
        }
        EXPECT_TRUE(run.isPaused());
        EXPECT_EQ(editor->interpreter().zahl(), 1);
        button(dialog, RunDialog::kIdStepButton)->click();
        running.push_back(listing()->runningLine());
        EXPECT_EQ(editor->interpreter().zahl(), 2);
        return click(dialog, 2);
    });
    editor->command(editorcmd::kRun);
    EXPECT_EQ(running, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(listing()->runningLine(), -1); // gone with the run
}

TEST_F(EditorStepping, StepModeStartsPausedAndTheRunningLineIsScrolledIntoView)
{
    Lines program{"PROGRAMM"};
    for (int i = 0; i < 60; ++i) program.push_back(" Signalton");
    program.push_back("ENDE.");
    editor->program().replaceAll(program);
    dialogs.add([&](QDialog& dialog) {
        auto& run = static_cast<RunDialog&>(dialog);
        run.begin();
        EXPECT_TRUE(run.isPaused());
        EXPECT_EQ(listing()->runningLine(), 0);
        for (int i = 0; i < 50; ++i) button(dialog, RunDialog::kIdStepButton)->click();
        EXPECT_EQ(listing()->runningLine(), 50);
        const QRect row = listing()->visualItemRect(listing()->item(50));
        EXPECT_TRUE(listing()->viewport()->rect().contains(row.center()));
        return click(dialog, 2);
    });
    editor->command(editorcmd::kStepRun);
    EXPECT_EQ(dialogs.opened, QStringList{"RUN"});
}

// Each edit kind of the editor, done through its keys, menus or dialogs,
// then Ctrl+Z and Ctrl+Y.
TEST_F(EditorStepping, CtrlZAndCtrlYUndoAndRedoEachEditKind)
{
    const Lines start{"PROGRAMM", " Wiederhole ", " Bis Tastendruck", " Warte 1 Sekunden", " Signalton", "ENDE."};
    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    // The edits are only stored here and run later in the loop, after the program has been reset.
    const Case cases[] = {
        {"insert", [&] { editor->insertCommand(texts::kBeep); }},
        {"change",
         [&] {
             editor->program().selectOnly(3);
             dialogs.add(setAndOk(101, QStringLiteral("2")));
             key(Qt::Key_Backspace);
         }},
        {"delete", [&] { key(Qt::Key_Delete); }},
        {"delete empty loop",
         [&] {
             editor->program().selectOnly(1);
             key(Qt::Key_Delete);
         }},
        {"cut", [&] { key(Qt::Key_Delete, Qt::ShiftModifier); }},
        {"paste",
         [&] {
             // The clipboard is filled here, so this case does not depend on what the cut before
             // it left there.
             QGuiApplication::clipboard()->setText(QStringLiteral(" Uhr Start\r\n"));
             key(Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"program info",
         [&] {
             dialogs.add([](QDialog& dialog) {
                 dialog.findChild<QLineEdit*>(QStringLiteral("105"))->setText(QStringLiteral("0,25"));
                 return click(dialog, 1);
             });
             editor->command(editorcmd::kInfo);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->program().replaceAll(start);
        editor->document().replaceInfo(ProgramInfo{});
        editor->program().setModified(false);
        editor->program().selectOnly(4);
        c.edit();
        const Lines after = editor->program().lines();
        const auto infoAfter = editor->document().info();
        // An edit that changed nothing would let the undo checks pass without proof. The info case
        // leaves the lines alone, so its change shows in the command time instead.
        ASSERT_TRUE(after != start || infoAfter.commandTime != 500);
        EXPECT_EQ(status(), QStringLiteral("Geändert"));

        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(editor->program().lines(), start);
        EXPECT_EQ(editor->document().info().commandTime, 500);
        // Undo has to bring back the unmodified state too, not just the text.
        EXPECT_EQ(status(), QStringLiteral("Ok"));

        key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(editor->program().lines(), after);
        EXPECT_EQ(editor->document().info().commandTime, infoAfter.commandTime);
        EXPECT_EQ(status(), QStringLiteral("Geändert"));
    }
}

TEST_F(EditorStepping, TheRunDialogKeepsItsValuesHiddenOnceTheyWereHidden)
{
    std::vector<bool> shown;
    // Builds one handler per run. `toggle` is captured by value because the parameter is gone when
    // the handler is called; `shown` outlives both runs.
    const auto run = [&](bool toggle) {
        return [&shown, toggle](QDialog& dialog) {
            auto* values = dialog.findChild<QWidget*>(QStringLiteral("119"));
            // isVisibleTo() tells whether the values would show along with the dialog, so the
            // answer does not depend on the dialog itself being on screen.
            shown.push_back(values->isVisibleTo(&dialog));
            if (toggle) dialog.findChild<QAbstractButton*>(QString::number(RunDialog::kIdValuesToggle))->click();
            return click(dialog, 2);
        };
    };
    // The first run finds the values shown and hides them; the second only looks, which gives
    // {true, false}.
    dialogs.add(run(true));
    dialogs.add(run(false));
    editor->command(editorcmd::kRun);
    editor->command(editorcmd::kRun);
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

TEST_F(EditorStepping, UndoAndRedoAreInTheEditMenuAndFollowTheHistory)
{
    QList<QMenu*> menus = editor->editorMenus();
    QAction* undo = menuEntry(menus, editorcmd::kUndo);
    QAction* redo = menuEntry(menus, editorcmd::kRedo);
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->text(), QStringLiteral("&Rückgängig\tStrg+Z"));
    EXPECT_EQ(redo->text(), QStringLiteral("&Wiederherstellen\tStrg+Y"));
    EXPECT_EQ(undo->parent(), menus[1]);
    // The entries are brought up to date by updateMenuStates(), so it is called before each look
    // at isEnabled().
    editor->updateMenuStates();
    EXPECT_FALSE(undo->isEnabled());
    editor->insertCommand(texts::kBeep);
    editor->updateMenuStates();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    editor->command(editorcmd::kUndo);
    editor->updateMenuStates();
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(editor->program().lines(), (Lines{"PROGRAMM", "ENDE."}));
}

} // namespace
} // namespace tovk
