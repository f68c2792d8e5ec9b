// The editor and its dialogs with the keyboard only, as pupils without a
// mouse use them: menus by Alt letters and F10, the focus after dialogs,
// Enter on buttons, preset values replaced by typing, and what a screen
// reader announces.

#include "editor_fixture.h"
#include "tovk/dialogs/focus_rules.h"
#include "tovk/instruments/ui/analog_meter.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/program/ui/command_texts.h"
#include "tovk/program/ui/editor_menu.h"
#include "tovk/program/ui/line_dialogs.h"
#include "tovk/program/ui/program_info_dialog.h"
#include "tovk/shell/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

namespace tovk {
namespace {

using namespace testing;

// The object names of the editor's controls are their ids as text: 1101 is the listing, 1103 the
// command list.
QListWidget* listOf(ProgramEditor& editor, int id)
{
    return editor.editorWindow()->findChild<QListWidget*>(QString::number(id));
}

// The editor inside the real main window, under the program's focus rules,
// shown as "Programm ..." shows it.
class EditorKeyboard : public EditorTest {
protected:
    EditorKeyboard()
    {
        // Installed on the application, the rules see the events of every widget, including
        // dialogs that open later.
        qApp->installEventFilter(&rules);
        window = std::make_unique<MainWindow>(settings, *link, *editor);
        // The window flags are passed along because setParent() with a parent alone clears them,
        // and the editor would become an embedded child instead of a window of its own.
        editor->editorWindow()->setParent(window.get(), editor->editorWindow()->windowFlags());
        window->show();
        window->command(mainmenu::kProgram);
        editor->editorWindow()->activateWindow();
        // Focus and menu shortcuts work only in an active window, and activation may arrive later
        // than the request.
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor->editorWindow()));
    }
    ~EditorKeyboard() override
    {
        qApp->removeEventFilter(&rules);
        // The main window was built on the editor, so it goes first; the base destructor resets
        // the editor afterwards. The editor's window may be deleted here as a child, which the
        // editor notices because it holds it in a QPointer.
        window.reset();
    }

    QListWidget* listing() { return listOf(*editor, 1101); }

    FocusRules rules;
    std::unique_ptr<MainWindow> window;
};

TEST_F(EditorKeyboard, MenusOpenByAltLettersAndF10WhileTheEditorHasTheKeys)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int menu; // index in the bar
    } const cases[] = {
        {Qt::Key_D, Qt::AltModifier, 0},  {Qt::Key_B, Qt::AltModifier, 1},
        {Qt::Key_P, Qt::AltModifier, 2},  {Qt::Key_Question, Qt::AltModifier | Qt::ShiftModifier, 3},
        {Qt::Key_F10, Qt::NoModifier, 0},
    };
    const QList<QMenu*> bar = window->menusInBar();
    ASSERT_EQ(bar.size(), 4);
    // Each key is tried from the listing and from the command list, since either may have the
    // focus when a menu is wanted and neither may keep the key for itself.
    for (QWidget* from : {static_cast<QWidget*>(listing()), static_cast<QWidget*>(listOf(*editor, 1103))}) {
        for (const Case& c : cases) {
            from->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(from, c.key, c.modifiers);
            // Null when no menu opened, which then fails the comparison.
            QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            EXPECT_EQ(open, bar[c.menu]) << c.key;
            // An open popup takes the keyboard, so it must be closed before the next key is tried.
            if (open) open->close();
        }
    }
    // The entries of "&Datei" are reached with the arrow keys and Enter.
    editor->insertCommand(texts::kBeep);
    // Inserting the beep marked the program as changed. With the flag cleared, New replaces it
    // without asking about saving.
    editor->program().setModified(false);
    listing()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(listing(), Qt::Key_D, Qt::AltModifier);
    QMenu* datei = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(datei, editor->editorMenus()[0]);
    EXPECT_EQ(datei->activeAction(), menuEntry(editor->editorMenus(), editorcmd::kNew)); // marked, as from the keyboard
    QTest::keyClick(datei, Qt::Key_Return);
    EXPECT_EQ(lines(), (std::vector<std::string>{"PROGRAMM", "ENDE."}));
}

TEST_F(EditorKeyboard, AChangedLineAndAFinishedRunGiveTheFocusBackToTheListing)
{
    editor->program().replaceAll({"PROGRAMM", " Warte 2.5 Sekunden", " Signalton", "ENDE."});
    editor->program().selectOnly(1);
    listing()->setFocus(Qt::OtherFocusReason);
    // The dialog layer returns the focus to the editor window itself.
    dialogs.add([this](QDialog& dialog) {
        editor->editorWindow()->setFocus(Qt::OtherFocusReason);
        return setAndOk(101, QStringLiteral("3"))(dialog);
    });
    QTest::keyClick(listing(), Qt::Key_Backspace);
    EXPECT_EQ(lines()[1], " Warte 3 Sekunden");
    // The script left the focus on the editor window, so the editor itself must have moved it on
    // to the listing, with the changed line still current.
    EXPECT_TRUE(listing()->hasFocus());
    EXPECT_EQ(listing()->currentRow(), 1);
    QTest::keyClick(listing(), Qt::Key_Down); // the keys work at once
    // The list's current row and the program's focus line must move together; checking the row
    // alone would miss a split between them.
    EXPECT_EQ(editor->program().focusLine(), 2);

    QPushButton* start = editor->editorWindow()->findChild<QPushButton*>(QStringLiteral("516"));
    start->setFocus(Qt::TabFocusReason);
    dialogs.add([this](QDialog& dialog) {
        auto& run = static_cast<RunDialog&>(dialog);
        run.begin();
        while (!run.hasEnded()) run.tick();
        // Again imitates the dialog layer: without this the focus would not be on the window when
        // the run dialog closes.
        editor->editorWindow()->setFocus(Qt::OtherFocusReason);
        return click(dialog, 1);
    });
    QTest::keyClick(start, Qt::Key_Return); // Enter presses the focused Start button
    EXPECT_EQ(dialogs.opened.back(), QStringLiteral("RUN"));
    EXPECT_TRUE(listing()->hasFocus());
    // Rows count from 0, so this is the line ENDE. The run leaves the listing there, not on the
    // line that was current before it.
    EXPECT_EQ(listing()->currentRow(), 3);
}

TEST_F(EditorKeyboard, TypingIntoAPresetFieldReplacesIt)
{
    // Each dialog as the dialog layer shows it: open and active, the focus
    // on its first field; the pupil types and presses Enter. The value is
    // taken as typed: no completion pops up over the dialog and takes the
    // Enter ("1" would offer "1.5"); the remembered values are in the
    // drop-down only.
    struct Case {
        int command;
        const char* typed;
        const char* text;
    } const cases[] = {
        {texts::kWait, "4", "Warte 4 Sekunden"},
        {texts::kWait, "1", "Warte 1 Sekunden"},
        {texts::kOutputs, "IOOI", "Ausg\xE4nge = IOOI"},
        {texts::kWrite, "Zahl", "Schreibe Zahl"},
    };
    for (const Case& c : cases) {
        LineDialog dialog(*texts::commandTemplate(c.command), texts::commandTexts()[c.command], {},
                          editor->dialogMemory(), messages);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* field = dialog.focusWidget();
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.typed;
        // The keys go where a popup would take them.
        QWidget* keys = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : field;
        QTest::keyClick(keys, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), kIdOk) << c.typed;
        EXPECT_EQ(dialog.newText(), c.text);
    }
    // Tab to the operand of a comparison; a typed "1" stays 1, it does not
    // grow into the first entry "127".
    LineDialog dialog(*texts::conditionTemplate(52), texts::conditionTexts()[52 - texts::kFirstCondition], {},
                      editor->dialogMemory(), messages);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(dialog.focusWidget(), comboOf(dialog, 103));
    QTest::keyClicks(dialog.focusWidget(), QStringLiteral("1"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.newText(), "A-Eingang = 1");
}

TEST_F(EditorKeyboard, EnterInAProgramInfoFieldIsOk)
{
    ProgramInfoDialog dialog(editor->document(), {}, nullptr);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("101"));
    // A line edit that gets the focus by Tab selects its whole text, so the typed name replaces
    // what was there.
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(name, QStringLiteral("Ampel"));
    QTest::keyClick(name, Qt::Key_Return);
    // The result shows that Enter reached the default button, and the name below that OK wrote the
    // copy back to the document.
    EXPECT_EQ(dialog.result(), kIdOk);
    EXPECT_EQ(editor->document().info().name, "Ampel");
}

TEST_F(EditorKeyboard, ControlsAreNamedAsTheyShow)
{
    QWidget* w = editor->editorWindow();
    const std::pair<const char*, const char*> names[] = {
        {"1101", "Listing"},          {"1103", "Befehle"},          {"516", "Start"}, {"514", "OK"}, {"998", "Hilfe"},
        {"300", "Digital-Eingang 0"}, {"103", "Digital-Ausgang 3"},
    };
    for (const auto& [id, name] : names) {
        QWidget* control = w->findChild<QWidget*>(QString::fromLatin1(id));
        ASSERT_NE(control, nullptr) << id;
        // A button without an accessible name is announced by its text, without the & that marks
        // its letter. The cast holds only for buttons, so any other control in the table must have
        // an accessible name.
        const QString announced = control->accessibleName().isEmpty()
                                      ? static_cast<QAbstractButton*>(control)->text().remove(QLatin1Char('&'))
                                      : control->accessibleName();
        EXPECT_EQ(announced, QString::fromUtf8(name)) << id;
    }
    // The meters: input and value as the scale reads it.
    auto* meterA = w->findChild<AnalogMeter*>(QStringLiteral("1110"));
    // The full value 255 stands for 2.5 V, so 51 is 0.50 V and 127 is 1.245 V, rounded to 1,25.
    // The name must follow each setValue().
    for (const auto& [value, name] : std::initializer_list<std::pair<int, const char*>>{
             {0, "A-Eingang 0,00 V"}, {255, "A-Eingang 2,50 V"}, {127, "A-Eingang 1,25 V"}, {51, "A-Eingang 0,50 V"}}) {
        meterA->setValue(value);
        EXPECT_EQ(meterA->accessibleName(), QString::fromLatin1(name));
    }
    // The raw number is a child of the meter and needs a name of its own, or the two would sound
    // alike.
    EXPECT_EQ(meterA->findChild<QWidget*>(QStringLiteral("0"))->accessibleName(), QStringLiteral("A-Eingang Rohwert"));

    // The fields of the line dialogs by the words around them.
    struct Case {
        int command;
        int combo;
        const char* name;
    } const fields[] = {
        {texts::kWait, 101, "Warte Sekunden"},
        {texts::kZahl, 103, "Zahl Rechenzeichen"},
        {texts::kZahl, 102, "Zahl"},
        {texts::kOutput, 103, "Ausgang Zustand"},
    };
    // The dialogs are not shown here, so the names must be in place once the constructor is done.
    // Two combos of the same command must also be told apart, as with kZahl.
    for (const Case& c : fields) {
        LineDialog dialog(*texts::commandTemplate(c.command), texts::commandTexts()[c.command], {},
                          editor->dialogMemory(), messages);
        EXPECT_EQ(comboOf(dialog, c.combo)->accessibleName(), QString::fromLatin1(c.name));
    }
}

TEST_F(EditorKeyboard, TheEditorOpensInsideTheScreenBelowTheMenuBar)
{
    const QRect area = editor->editorWindow()->screen()->availableGeometry();
    // frameGeometry() includes the title bar and borders, which must fit on the screen too.
    const QRect frame = editor->editorWindow()->frameGeometry();
    // The bar's height is mapped to screen coordinates, in which the frame is given. The point
    // lies just below the bar, so a frame starting exactly there still passes.
    const int barBottom = window->menuBar()->mapToGlobal(QPoint(0, window->menuBar()->height())).y();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                                      << " in " << area.width() << "x" << area.height();
    EXPECT_GE(frame.top(), barBottom);
}

} // namespace
} // namespace tovk
