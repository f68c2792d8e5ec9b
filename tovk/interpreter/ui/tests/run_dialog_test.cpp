/*
 * Steps the run dialog through small programs by calling begin() and tick() directly, so no test
 * waits for its timer. The fixture puts a real interpreter and device link, in simulation, over a
 * fake port and a manual clock, and its hooks record what the dialog tells the editor. Controls
 * are found by object name, which is their number as text. Tests of aborting use the escapeHeld
 * hook as a way into a running step, because the dialog asks it while a line executes.
 */
#include "clock/clock.h"
#include "serial/fake_serial_port.h"
#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/interpreter/interpreter.h"
#include "tovk/interpreter/ui/live_values_view.h"
#include "tovk/interpreter/ui/run_dialog.h"
#include "tovk/testing/fake_link_hosts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace tovk {
namespace {

// An interpreter over a fake port in simulation, and a run dialog driven
// tick by tick.
class RunDialogTest : public ::testing::Test {
protected:
    // Sets up all that the tests share. Message boxes are answered with Ok at once, as no user is
    // there to close them.
    RunDialogTest()
    {
        messages.setAnswerer([](const QtMessageBoxes::Shown&) { return MessageAnswer::Ok; });
        link = std::make_unique<DeviceLink>(clock, port, messages, host, settings.settingsFile);
        // Must come before a run: the port is a fake, and the programs below read inputs and set
        // outputs.
        link->enterSimulation();
        interpreter = std::make_unique<Interpreter>(*link, settings);
        hooks.selectLine = [this](int line) { selected.push_back(line); };
        hooks.showEditorButtons = [this](bool shown) { editorButtonsShown = shown; };
        hooks.beep = [] {};
        hooks.showRunningLine = [this](int line) { runningLines.push_back(line); };
    }

    std::unique_ptr<RunDialog> open(std::vector<ProgramLine> lines, std::uint16_t commandTime = 500,
                                    bool withResults = false)
    {
        // The dialog takes its own copy of the hooks, so a test has to set them before open(); a
        // later change reaches only what a lambda holds by reference.
        auto dialog =
            std::make_unique<RunDialog>(*interpreter, std::move(lines), commandTime, withResults, messages, hooks);
        dialog->show();
        return dialog;
    }
    QString text(RunDialog& dialog, int id) { return dialog.findChild<QLabel*>(QString::number(id))->text(); }
    QPushButton* button(RunDialog& dialog, int id) { return dialog.findChild<QPushButton*>(QString::number(id)); }

    // The order of the members matters: the link refers to clock and port, the interpreter to the
    // link and the settings, and destruction runs from the last member to the first.
    kubel::ManualClock clock;
    kubel::serial::FakeSerialPort port{clock};
    QtMessageBoxes messages;
    testing::QuietHost host;
    ProgramSettings settings;
    std::unique_ptr<DeviceLink> link;
    std::unique_ptr<Interpreter> interpreter;
    RunDialogHooks hooks;
    std::vector<int> selected;
    std::vector<int> runningLines;
    bool editorButtonsShown = true;
};

// Dark pixels in the middle of a character drawn large in `font`.
int darkPixelsInTheMiddle(QFont font, QChar c)
{
    font.setPixelSize(60);
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(c));
    painter.end();
    const QRect glyph = QFontMetrics(font).boundingRect(c);
    // A box around the centre of the image, a quarter of the glyph's size each way: a glyph 36
    // pixels wide is examined over 9 pixels, starting 4 left of the centre. The outline of an O
    // stays outside it.
    const QRect middle(image.width() / 2 - glyph.width() / 8, image.height() / 2 - glyph.height() / 8,
                       glyph.width() / 4, glyph.height() / 4);
    int dark = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

// "Ausgang 0 = O": the zero of the line and of the results has a mark
// inside that the letter O has not.
TEST_F(RunDialogTest, ZeroAndLetterOAreToldApart)
{
    auto dialog = open({"PROGRAMM", "ENDE."}, 500, true);
    for (QWidget* shown :
         {static_cast<QWidget*>(dialog->results()), dialog->findChild<QWidget*>(QStringLiteral("101"))}) {
        EXPECT_EQ(QFontInfo(shown->font()).family(), QStringLiteral("DejaVu Sans Mono"));
        // The requested family is checked besides the resolved one, since a substitute font could
        // have another zero.
        EXPECT_EQ(shown->font().families().value(0), QStringLiteral("DejaVu Sans Mono"));
        EXPECT_GT(darkPixelsInTheMiddle(shown->font(), u'0'), 0);
        EXPECT_EQ(darkPixelsInTheMiddle(shown->font(), u'O'), 0);
    }
}

// The run dialog's help tells of single steps, pause and breakpoints.
TEST_F(RunDialogTest, HelpShowsTheTopicOfRuns)
{
    std::vector<int> topics;
    hooks.showHelp = [&](int topic) { topics.push_back(topic); };
    auto dialog = open({"PROGRAMM", "ENDE."});
    // Help works before begin() too; the run has not started here.
    button(*dialog, kIdHelp)->click();
    EXPECT_EQ(topics, std::vector<int>{510});
    EXPECT_FALSE(dialog->hasEnded());
}

TEST_F(RunDialogTest, AnEmptyProgramStepsThroughBothLinesThenShowsOk)
{
    auto dialog = open({"PROGRAMM", "ENDE."});
    EXPECT_EQ(dialog->objectName(), QStringLiteral("RUN"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Programm-Ausführung"));
    EXPECT_EQ(text(*dialog, 109), QStringLiteral("0.5 s"));
    EXPECT_FALSE(button(*dialog, 1)->isVisible());
    // The hidden button 3 has the focus from the start, so that Enter and Space do not stop the
    // run.
    EXPECT_EQ(dialog->focusWidget(), button(*dialog, 3));

    dialog->begin();
    EXPECT_FALSE(editorButtonsShown);
    EXPECT_EQ(selected, std::vector<int>{0});
    // The first line runs one command time after the start.
    EXPECT_TRUE(dialog->timer().isActive());
    EXPECT_EQ(dialog->timer().interval(), 500);
    EXPECT_EQ(dialog->currentLine(), 0);

    dialog->tick();
    EXPECT_EQ(dialog->currentLine(), 1);
    EXPECT_TRUE(dialog->timer().isActive());
    dialog->tick();
    EXPECT_TRUE(dialog->hasEnded());
    EXPECT_FALSE(dialog->timer().isActive());
    EXPECT_TRUE(button(*dialog, 1)->isVisible());
    EXPECT_FALSE(button(*dialog, 2)->isVisible());
    // 0 comes from begin(), the first 1 from the step onto "ENDE." and the second from the end of
    // the run, which selects the last line again.
    EXPECT_EQ(selected, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(text(*dialog, 101), QStringLiteral("    1  ENDE."));

    // Only closing gives the editor its buttons back, not reaching the end.
    button(*dialog, 1)->click();
    EXPECT_EQ(dialog->result(), kIdOk);
    EXPECT_TRUE(editorButtonsShown);
    EXPECT_FALSE(interpreter->isRunning());
}

TEST_F(RunDialogTest, ACommandTimeOfZeroDoesNotSpinTheTimer)
{
    auto dialog = open({"PROGRAMM", "ENDE."}, 0);
    dialog->begin();
    EXPECT_EQ(text(*dialog, 109), QStringLiteral("0 s"));
    EXPECT_GT(dialog->timer().interval(), 0);
}

TEST_F(RunDialogTest, HoldingEscapeDuringAWaitEndsTheRun)
{
    const std::uint32_t start = clock.milliseconds();
    // Time is read from the manual clock, so Escape counts as held from one second on, well inside
    // the wait of ten.
    hooks.escapeHeld = [&] { return clock.elapsedSince(start) >= 1000; };
    auto dialog = open({"PROGRAMM", " Warte 10 Sekunden", " Ausgang 0 = I", "ENDE."});
    dialog->begin();
    dialog->tick();
    dialog->tick(); // the wait
    // -1 stands for an aborted run, which has no next line.
    EXPECT_EQ(dialog->currentLine(), -1);
    // Leaves the wait 200 ms to notice the key, so it has to ask often and not only at its end.
    EXPECT_LT(clock.elapsedSince(start), 1200u);
    EXPECT_FALSE(dialog->timer().isActive());
    EXPECT_TRUE(text(*dialog, 101).startsWith(QStringLiteral("Warte noch")));
    // A tick after the abort must not carry the run on to the output line.
    dialog->tick();
    EXPECT_EQ(link->io().outputPattern, 15); // the output line never ran
}

TEST_F(RunDialogTest, StopPressedDuringAStepClosesOnceTheStepReturns)
{
    // The hook is copied into the dialog before the dialog exists, so it holds this pointer by
    // reference and the test fills it in after open().
    RunDialog* self = nullptr;
    int polls = 0;
    hooks.escapeHeld = [&] {
        // The click lands inside the step, where the dialog can only note it. The hook still
        // answers false, so the abort comes from that note at the next poll and not from Escape.
        if (++polls == 3) self->findChild<QPushButton*>(QStringLiteral("2"))->click();
        return false;
    };
    auto dialog = open({"PROGRAMM", " Warte 5 Sekunden", "ENDE."});
    self = dialog.get();
    dialog->begin();
    dialog->tick();
    dialog->tick();
    EXPECT_EQ(dialog->result(), kIdCancel);
    EXPECT_FALSE(interpreter->isRunning());
    EXPECT_TRUE(editorButtonsShown);
    // The wait was cut short and not sat out.
    EXPECT_LT(clock.milliseconds(), 5000u);
}

TEST_F(RunDialogTest, AnEscapePressArrivingDuringAWaitClosesTheDialog)
{
    RunDialog* self = nullptr;
    int polls = 0;
    hooks.escapeHeld = [&] {
        if (++polls == 2)
            QCoreApplication::postEvent(self->focusWidget() ? self->focusWidget() : self,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        return false;
    };
    auto dialog = open({"PROGRAMM", " Warte 5 Sekunden", "ENDE."});
    self = dialog.get();
    dialog->begin();
    dialog->tick();
    dialog->tick();
    EXPECT_EQ(dialog->result(), kIdCancel);
    EXPECT_LT(clock.milliseconds(), 5000u);
}

// The long sentence must be split into several entries without losing a character, blanks at the
// breaks included.
TEST_F(RunDialogTest, ResultsAreWrappedToTheWindowWidth)
{
    auto dialog = open({"PROGRAMM",
                        " Schreibe 'Ein langer Satz, der nicht in eine einzige Zeile des Fensters passt, "
                        "weil er zu breit ist'",
                        " Schreibe 'kurz'", "ENDE."},
                       500, true);
    ASSERT_NE(dialog->results(), nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("DIALOG_NCRUN"));
    dialog->begin();
    while (!dialog->hasEnded()) dialog->tick();
    QListWidget* results = dialog->results();
    // At least two pieces of the sentence and "kurz".
    ASSERT_GE(results->count(), 3);
    QString joined;
    // All entries but the last, joined with nothing between them, have to give the sentence back.
    for (int i = 0; i + 1 < results->count(); ++i) joined += results->item(i)->text();
    EXPECT_EQ(joined, QStringLiteral("Ein langer Satz, der nicht in eine einzige Zeile des Fensters passt, weil er zu "
                                     "breit ist"));
    EXPECT_EQ(results->item(results->count() - 1)->text(), QStringLiteral("kurz"));
    // The newest entry is the current one, which keeps it in view.
    EXPECT_EQ(results->currentRow(), results->count() - 1);
}

TEST_F(RunDialogTest, KeyPressesSinceTheLastTestCount)
{
    std::uint64_t keys = 0;
    hooks.keyPressCount = [&] { return keys; };
    auto dialog = open({"PROGRAMM", " Wiederhole ", " Bis Tastendruck", "ENDE."}, 100);
    dialog->begin();
    // Six ticks go round the loop more than once while the count stands still, so the condition
    // must stay false.
    for (int i = 0; i < 6; ++i) dialog->tick();
    EXPECT_FALSE(dialog->hasEnded());
    ++keys;
    // One press is enough to leave. From anywhere in the loop at most three lines remain, so four
    // ticks suffice, and the bound keeps a failure from looping for ever.
    for (int i = 0; i < 4 && !dialog->hasEnded(); ++i) dialog->tick();
    EXPECT_TRUE(dialog->hasEnded());
}

TEST_F(RunDialogTest, PauseHoldsTheRunAndSingleStepExecutesOneLine)
{
    // Gives Zahl a known start, so that the 7 below can only come from the program.
    interpreter->setZahl(0);
    auto dialog = open({"PROGRAMM", " Zahl = 7", " Zahl + 1", "ENDE."});
    dialog->begin();
    QPushButton* pause = button(*dialog, RunDialog::kIdPauseButton);
    QPushButton* step = button(*dialog, RunDialog::kIdStepButton);
    EXPECT_EQ(pause->text(), QStringLiteral("&Pause"));
    EXPECT_EQ(step->text(), QStringLiteral("&Einzelschritt"));

    pause->click();
    EXPECT_TRUE(dialog->isPaused());
    EXPECT_EQ(pause->text(), QStringLiteral("&Weiter"));
    EXPECT_FALSE(dialog->timer().isActive());
    dialog->tick(); // a tick already queued does nothing while paused
    EXPECT_EQ(dialog->currentLine(), 0);

    step->click();
    step->click();
    EXPECT_EQ(interpreter->zahl(), 7);
    EXPECT_EQ(dialog->currentLine(), 2);
    EXPECT_TRUE(dialog->isPaused());
    EXPECT_FALSE(dialog->timer().isActive());
    EXPECT_EQ(text(*dialog, 101), QStringLiteral("    2  Zahl + 1")); // the next line
    EXPECT_EQ(text(*dialog, LiveValuesView::kIdZahl), QStringLiteral("7"));
    // 0 from begin() and one entry for each step; pausing adds none.
    EXPECT_EQ(runningLines, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(selected.back(), 2);

    pause->click();
    EXPECT_EQ(pause->text(), QStringLiteral("&Pause"));
    EXPECT_TRUE(dialog->timer().isActive());
    while (!dialog->hasEnded()) dialog->tick();
    EXPECT_EQ(interpreter->zahl(), 8);
    EXPECT_EQ(runningLines.back(), -1); // no line runs any more
    EXPECT_FALSE(step->isEnabled());
}

TEST_F(RunDialogTest, StepModeWaitsBeforeTheFirstLineAndBreakpointsPauseBeforeTheirs)
{
    hooks.startInStepMode = true;
    auto dialog = open({"PROGRAMM", " Zahl = 1", " Zahl = 2", " Zahl = 3", "ENDE."});
    dialog->begin();
    EXPECT_TRUE(dialog->isPaused());
    EXPECT_FALSE(dialog->timer().isActive());
    EXPECT_EQ(text(*dialog, 101), QStringLiteral("    0  PROGRAMM"));
    // Destroying the paused dialog ends its run, which frees the shared interpreter for the second
    // one.
    dialog.reset();

    hooks.startInStepMode = false;
    hooks.breakpoints = {3};
    auto second = open({"PROGRAMM", " Zahl = 1", " Zahl = 2", " Zahl = 3", "ENDE."});
    second->begin();
    for (int i = 0; i < 5; ++i) second->tick();
    EXPECT_TRUE(second->isPaused());
    EXPECT_EQ(second->currentLine(), 3);
    EXPECT_EQ(interpreter->zahl(), 2);
    EXPECT_EQ(text(*second, 101), QStringLiteral("    3  Zahl = 3"));
    EXPECT_EQ(runningLines.back(), 3);
}

TEST_F(RunDialogTest, LiveValuesShowWhatTheRunReadAndCanBeHidden)
{
    auto dialog = open({"PROGRAMM", " Wenn B-Eingang > 5 Dann", " Sonst", " EndeWenn", " Ausgang 2 = O", "ENDE."});
    dialog->begin();
    // Nothing has been read yet, and the view must not read for itself.
    EXPECT_EQ(text(*dialog, LiveValuesView::kIdAnalogA + 1), QStringLiteral("–"));
    while (!dialog->hasEnded()) dialog->tick();
    // The comparison takes the interpreter's own reading, so the test does not depend on what
    // value the simulation delivers.
    const int b = interpreter->lastReadings().analog[1];
    ASSERT_GE(b, 0);
    EXPECT_EQ(text(*dialog, LiveValuesView::kIdAnalogA + 1), LiveValuesView::analogText(b));
    // The program asks only for input B, so A still shows no reading after the run.
    EXPECT_EQ(text(*dialog, LiveValuesView::kIdAnalogA), QStringLiteral("–"));
    auto* output2 = dialog->findChild<QRadioButton*>(QString::number(LiveValuesView::kIdOutput0 + 2));
    auto* output1 = dialog->findChild<QRadioButton*>(QString::number(LiveValuesView::kIdOutput0 + 1));
    EXPECT_FALSE(output2->isChecked());
    // Output 1 stays lit, so the O went to output 2 alone.
    EXPECT_TRUE(output1->isChecked());
    // The lamp of an input never read is disabled, which sets unknown apart from off.
    EXPECT_FALSE(dialog->findChild<QRadioButton*>(QString::number(LiveValuesView::kIdInput0))->isEnabled());

    auto* toggle = dialog->findChild<QCheckBox*>(QString::number(RunDialog::kIdValuesToggle));
    EXPECT_EQ(toggle->text(), QStringLiteral("&Werte"));
    toggle->click();
    EXPECT_FALSE(dialog->findChild<QWidget*>(QString::number(LiveValuesView::kIdGroup))->isVisible());
}

TEST(LiveValuesText, AnalogReadingsInVoltsAndRaw)
{
    EXPECT_EQ(LiveValuesView::analogText(255), QStringLiteral("2,50 V (255)"));
    // Zero is a real reading and has to look different from none, which is -1.
    EXPECT_EQ(LiveValuesView::analogText(0), QStringLiteral("0,00 V (0)"));
    EXPECT_EQ(LiveValuesView::analogText(-1), QStringLiteral("–"));
}

// Each way a run ends, with the two outputs-off settings: whether the
// outputs end up off (pattern 0) or as the program left them.
TEST_F(RunDialogTest, OutputsGoOffOnStopOnlyWhenTheSettingsSaySo)
{
    // One way of ending a run with both settings, and whether the outputs should then be off. The
    // pairs that matter are the mixed ones: the stop setting must not act at the end of a program,
    // nor the end setting on a stop.
    struct Case {
        const char* how;
        bool onStop;
        bool atEnd;
        bool off;
    };
    const Case cases[] = {
        {"stop", false, false, false}, {"stop", true, false, true}, {"end", true, false, false},
        {"end", true, true, true},     {"end", false, true, false}, {"escape", true, false, true},
        {"close", true, false, true},
    };
    for (const Case& c : cases) {
        settings.outputsOffOnStop = c.onStop;
        settings.outputsOffAtEnd = c.atEnd;
        // The link is shared by all cases, so each has to start again with every output on.
        link->io().outputPattern = 15;
        const std::uint32_t start = clock.milliseconds();
        hooks.escapeHeld = [&] { return std::string_view(c.how) == "escape" && clock.elapsedSince(start) > 100; };
        auto dialog = open({"PROGRAMM", " Ausgang 1 = O", " Warte 1 Sekunden", "ENDE."});
        dialog->begin();
        if (std::string_view(c.how) == "end" || std::string_view(c.how) == "escape") {
            // Four ticks complete the program. After an Escape hasEnded() stays false, and the
            // ticks left over must have no effect.
            for (int i = 0; i < 6 && !dialog->hasEnded(); ++i) dialog->tick();
        } else {
            // Two ticks execute the output line and leave the run between steps, before the wait,
            // so the dialog can close at once.
            dialog->tick();
            dialog->tick();
            if (std::string_view(c.how) == "stop")
                button(*dialog, kIdCancel)->click();
            else
                dialog->reject();
        }
        // 13 is 15 without the bit of output 1, which the program cleared: 15 - 2. It proves that
        // the line ran and nothing touched the outputs afterwards.
        EXPECT_EQ(link->io().outputPattern, c.off ? 0 : 13) << c.how << " " << c.onStop << c.atEnd;
    }
}

} // namespace
} // namespace tovk
