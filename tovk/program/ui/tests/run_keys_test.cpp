// The keyboard during and after a run, through the application's key state
// filter, the real editor and its run dialog, with key events as the window
// system sends them.
#include "editor_fixture.h"
#include "tovk/dialogs/key_state.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/program/ui/editor_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <functional>

namespace tovk {
namespace {

using namespace testing;

void sendKey(QWidget* to, QEvent::Type type, Qt::Key key, bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

class RunKeys : public EditorTest {
protected:
    RunKeys()
    {
        qApp->installEventFilter(&keys);
        editor =
            std::make_unique<ProgramEditor>(EditorContext{*link, settings, messages, &keys, [](int) {}}, &mainWindow);
        editor->setDialogRunner(dialogs.runner());
    }
    ~RunKeys() override { qApp->removeEventFilter(&keys); }

    // Runs the program; `during` gets the dialog after each tick, until the
    // run has ended or 40 ticks have passed. Returns whether it ended.
    bool run(std::vector<ProgramLine> lines, const std::function<void(RunDialog&, int tick)>& during)
    {
        editor->program().replaceAll(std::move(lines));
        bool ended = false;
        dialogs.add([&](QDialog& dialog) {
            auto& run = static_cast<RunDialog&>(dialog);
            run.begin();
            for (int tick = 0; tick < 40 && !run.hasEnded(); ++tick) {
                run.tick();
                during(run, tick);
            }
            ended = run.hasEnded();
            return click(dialog, ended ? 1 : 2);
        });
        editor->command(editorcmd::kRun);
        return ended;
    }

    KeyStateFilter keys;
};

const std::vector<ProgramLine> kUntilKeyPress{"PROGRAMM", " Wiederhole ", "\t Signalton", " Bis Tastendruck", "ENDE."};

TEST_F(RunKeys, ShiftAndTheLockKeysAreNoKeyPress)
{
    for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock}) {
        const bool ended = run(kUntilKeyPress, [&](RunDialog& dialog, int tick) {
            if (tick == 2) sendKey(&dialog, QEvent::KeyPress, key);
            if (tick == 20) sendKey(&dialog, QEvent::KeyRelease, key);
        });
        EXPECT_FALSE(ended) << QKeySequence(key).toString().toStdString();
    }
    for (const Qt::Key key : {Qt::Key_Control, Qt::Key_Alt, Qt::Key_A, Qt::Key_F5, Qt::Key_Space}) {
        const bool ended = run(kUntilKeyPress, [&](RunDialog& dialog, int tick) {
            if (tick == 2) QTest::keyClick(&dialog, key);
        });
        EXPECT_TRUE(ended) << QKeySequence(key).toString().toStdString();
    }
}

TEST_F(RunKeys, AKeyHeldDownIsAKeyPressAtEveryTestWhileItIsHeld)
{
    // Two loops: the press ends the first; the key still held ends the second.
    const std::vector<ProgramLine> twoLoops{"PROGRAMM",     " Wiederhole ", "\t Signalton",     " Bis Tastendruck",
                                            " Wiederhole ", "\t Signalton", " Bis Tastendruck", "ENDE."};
    bool released = false;
    EXPECT_TRUE(run(twoLoops, [&](RunDialog& dialog, int tick) {
        if (tick == 1) sendKey(&dialog, QEvent::KeyPress, Qt::Key_A);
        if (tick > 1 && tick % 3 == 0) { // the window system's repeats
            sendKey(&dialog, QEvent::KeyRelease, Qt::Key_A, true);
            sendKey(&dialog, QEvent::KeyPress, Qt::Key_A, true);
        }
        if (dialog.hasEnded() && !released) {
            sendKey(&dialog, QEvent::KeyRelease, Qt::Key_A);
            released = true;
        }
    }));
    // Released: the same loop waits for the next press.
    EXPECT_FALSE(run(kUntilKeyPress, [](RunDialog&, int) {}));
}

TEST_F(RunKeys, EscapeHeldToStopARunDoesNotHideTheEditorAfterwards)
{
    QWidget* window = editor->editorWindow();
    window->show();
    ASSERT_TRUE(window->isVisible());
    editor->program().replaceAll({"PROGRAMM", " Warte 5 Sekunden", "ENDE."});
    dialogs.add([&](QDialog& dialog) {
        auto& run = static_cast<RunDialog&>(dialog);
        run.begin();
        QTest::keyPress(&run, Qt::Key_Escape); // closes the run dialog
        return dialog.result();
    });
    editor->command(editorcmd::kRun);
    EXPECT_EQ(dialogs.opened, QStringList{"RUN"});

    // The key is still down: its repeats now reach the editor.
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
    for (int i = 0; i < 5; ++i) {
        sendKey(focus, QEvent::KeyRelease, Qt::Key_Escape, true);
        sendKey(focus, QEvent::KeyPress, Qt::Key_Escape, true);
    }
    EXPECT_TRUE(window->isVisible());
    sendKey(focus, QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(keys.isEscapeDown());

    // Released, Escape is a key like any other again: it hides the editor.
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace tovk
