/*
 * Tests message boxes, templates, dialog commands, the keyboard record and the running of modal
 * dialogs. A modal call does not return until its window closes, so these tests queue a zero-delay
 * timer first; its callback runs inside the modal event loop, inspects the window and closes it.
 * What the callback sees is stored in locals captured by reference and checked after the call
 * returns. The keyboard tests install their filter on the application and send events to widgets,
 * as the filter must see both the receiver and its parents.
 */
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/dialogs/key_state.h"
#include "tovk/resources/dialog_ids.h"
#include "tovk/resources/dialog_templates.h"
#include "tovk/resources/pictures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>

namespace tovk {
namespace {

// Runs a real box for every button set, clicks one button by its label and checks the answer that
// comes back. The labels are gathered in the same pass, so a missing or additional button fails
// the comparison.
TEST(MessageBoxes, ShowsGermanButtonsAndReportsThePressedOne)
{
    struct Case {
        MessageButtons buttons;
        QStringList texts;
        QString press;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageButtons::Ok, {"OK"}, "OK", MessageAnswer::Ok},
        {MessageButtons::OkCancel, {"OK", "Abbrechen"}, "Abbrechen", MessageAnswer::Cancel},
        {MessageButtons::YesNo, {"Ja", "Nein"}, "Nein", MessageAnswer::No},
        {MessageButtons::YesNoCancel, {"Ja", "Nein", "Abbrechen"}, "Ja", MessageAnswer::Yes},
    };
    for (const Case& c : cases) {
        QtMessageBoxes boxes;
        QStringList seen;
        QString caption;
        // Queued before show() is called, so it fires once the box runs its own event loop and is
        // the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            QAbstractButton* press = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                seen << button->text();
                if (button->text() == c.press) press = button;
            }
            ASSERT_NE(press, nullptr);
            press->click();
        });
        EXPECT_EQ(boxes.show("Tovik", "Frage?", MessageIcon::Question, c.buttons), c.answer);
        // The platform's style decides the order of the buttons, so both lists are sorted and only
        // their contents are compared.
        seen.sort();
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(caption, QStringLiteral("Tovik"));
    }
}

// Escape must yield the refusing answer of each set: Cancel where there is one, otherwise No. A
// box with OK alone has nothing to refuse with, so there it yields Ok.
TEST(MessageBoxes, EscapeGivesTheAnswerThatChangesNothing)
{
    for (auto [buttons, answer] : {std::pair{MessageButtons::Ok, MessageAnswer::Ok},
                                   {MessageButtons::OkCancel, MessageAnswer::Cancel},
                                   {MessageButtons::YesNo, MessageAnswer::No},
                                   {MessageButtons::YesNoCancel, MessageAnswer::Cancel}}) {
        QtMessageBoxes boxes;
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(boxes.show("Tovik", "Frage?", MessageIcon::Question, buttons), answer);
    }
}

// No timer is queued here to close a box, so show() has to return straight from the answerer. The
// record keeps the calls in order: the question at index 0, the notice at index 1.
TEST(MessageBoxes, AnswererAnswersWithoutABoxAndEveryBoxIsRecorded)
{
    QtMessageBoxes boxes;
    boxes.setAnswerer([](const QtMessageBoxes::Shown& shown) {
        return shown.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    });
    EXPECT_EQ(boxes.show("Tovik", "Sichern?", MessageIcon::Question, MessageButtons::YesNo), MessageAnswer::No);
    EXPECT_EQ(boxes.show("Tovik", "Fertig", MessageIcon::Information, MessageButtons::Ok), MessageAnswer::Ok);
    // Stops the test on a wrong count, since the lines below index into the record.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Sichern?");
    EXPECT_EQ(boxes.shown()[1].icon, MessageIcon::Information);
}

// Every template has a name of its own.
TEST(DialogTemplates, EachHasANameOfItsOwn)
{
    using resources::DialogTemplate;
    std::set<QString> names;
    // The loop takes Export as the last enumerator and expects no gaps below it. A template added
    // after Export is not covered until this bound is moved.
    for (int i = 0; i <= int(DialogTemplate::Export); ++i) {
        const QString name = resources::templateName(DialogTemplate(i));
        EXPECT_FALSE(name.isEmpty()) << i;
        // insert() reports false when the name is already in the set, which is how a duplicate
        // shows up.
        EXPECT_TRUE(names.insert(name).second) << name.toStdString();
    }
    EXPECT_EQ(resources::templateName(DialogTemplate::Write), "P_8");
    EXPECT_EQ(resources::templateName(DialogTemplate::StartButtonCondition), "F_T");
    EXPECT_EQ(resources::templateName(DialogTemplate::Settings), "COMTREE");
}

// A control's numeric id, written in decimal, is its object name: kWriteText becomes "101".
// Looking up an id that no child carries gives a null pointer, not a failure.
TEST(DialogLayer, ControlsAreFoundByNamedIds)
{
    CommandDialog dialog;
    auto* text = new QLabel(&dialog);
    text->setObjectName(resources::controlName(resources::LineControl::kWriteText));
    EXPECT_EQ(text->objectName(), "101");
    EXPECT_EQ(dialog.control<QLabel>(resources::LineControl::kWriteText), text);
    EXPECT_EQ(dialog.control<QLabel>(resources::LineControl::kOperand), nullptr);
}

TEST(DialogLayer, CommandDialogEndsWithOneOrTwoAndEscapeIsCancel)
{
    // The third pair uses 0, which selects the Escape branch below instead of a button; its
    // expected result is the same 2 as for Cancel.
    for (auto [id, expected] : {std::pair{kIdOk, 1}, {kIdCancel, 2}, {0, 2}}) {
        QWidget parent;
        CommandDialog dialog(&parent);
        auto* ok = makeStandardButton(kIdOk, &dialog);
        auto* cancel = makeStandardButton(kIdCancel, &dialog);
        dialog.bindCommand(ok, kIdOk);
        dialog.bindCommand(cancel, kIdCancel);
        // The id is captured with an initialiser because C++17 does not let a lambda capture a
        // structured binding by name.
        QTimer::singleShot(0, &dialog, [&dialog, ok, cancel, id = id] {
            if (id == kIdOk)
                ok->click();
            else if (id == kIdCancel)
                cancel->click();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(runModalDialog(dialog, &parent), expected) << id;
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));
    }
}

// The pictures of a button are numbered by adding 1000, 3000 or 5000 to its id, so button 516 uses
// 1516, 3516 and 5516. All share one size, so changing state does not shift the button.
TEST(DialogLayer, PictureButtonsHaveThreePicturesAndSendTheirId)
{
    for (int id : {514, 516})
        for (int offset : {1000, 3000, 5000}) {
            const QPixmap picture = resources::bitmap(id + offset);
            EXPECT_EQ(picture.size(), QSize(63, 39)) << id + offset;
        }
    EXPECT_EQ(resources::bitmap(1600).size(), QSize(430, 114));
    // An id without a picture gives a null pixmap; 1515 would be the first picture of a button
    // 515.
    EXPECT_TRUE(resources::bitmap(1515).isNull());

    CommandDialog dialog;
    auto* button = new PictureButton(516, QStringLiteral("Start"), &dialog);
    dialog.bindCommand(button, 516);
    // The spy has to exist before the click, as it records only signals sent after its
    // construction.
    QSignalSpy sent(&dialog, &CommandDialog::commandSent);
    button->click();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toInt(), 516);
    EXPECT_EQ(button->objectName(), QStringLiteral("516"));
    // The normal and the pressed picture differ, so a press can be seen.
    EXPECT_NE(resources::bitmap(1516).toImage(), resources::bitmap(3516).toImage());
}

// A label that wraps grows to at least two line spacings. With a spacing of 16 pixels, a height of
// 32 or more fails.
TEST(AboutBox, EachLineOfTextStandsOnOneLine)
{
    QDialog dialog;
    resources::buildOverTree(dialog);
    dialog.show();
    // Lets the layout settle, so that the heights measured below are the final ones.
    QCoreApplication::processEvents();
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->text().contains(QStringLiteral("<br>")))
            continue; // the picture, and the name over its version line
        EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing()) << label->text().toStdString();
    }
}

// The application filter sees a key ignored by the child a second time at the parent. Escape and A
// therefore give four sightings of a press but must raise the count by two.
TEST(KeyState, RecordsEscapeHeldAndCountsEachPressOnce)
{
    KeyStateFilter keys;
    qApp->installEventFilter(&keys);
    QWidget parent;
    auto* child = new QWidget(&parent); // ignores keys: they travel on to the parent
    const auto before = keys.keyPressCount();
    QTest::keyPress(child, Qt::Key_Escape);
    EXPECT_TRUE(keys.isEscapeDown());
    QTest::keyRelease(child, Qt::Key_Escape);
    EXPECT_FALSE(keys.isEscapeDown());
    QTest::keyClick(child, Qt::Key_A);
    EXPECT_EQ(keys.keyPressCount(), before + 2);

    // A new key that goes to the parent, in an event made at the address of
    // the last one, is a press of its own.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The first send goes to the child and travels on to the parent with time stamp 1000, counting
    // once. The second goes straight to the parent from the same event object, and only the stamp
    // 1050 tells it from a key passed on. Together they take the count from 2 to 4.
    press.setTimestamp(1000);
    QApplication::sendEvent(child, &press);
    press.setTimestamp(1050);
    QApplication::sendEvent(&parent, &press);
    EXPECT_EQ(keys.keyPressCount(), before + 4);
    qApp->removeEventFilter(&keys);
}

TEST(KeyState, AKeyIsHeldFromItsPressToItsReleaseWhateverTheModifiersMakeOfIt)
{
    KeyStateFilter keys;
    qApp->installEventFilter(&keys);
    QWidget widget;
    // "1" pressed, Shift pressed, "!" released: the same key by its scan code.
    QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, 10, 0, 0, QStringLiteral("1"));
    QApplication::sendEvent(&widget, &one);
    QTest::keyPress(&widget, Qt::Key_Shift);
    EXPECT_TRUE(keys.isCountedKeyDown());
    // Carries scan code 10 like the press, but another key code. Matched by key code, it would
    // find nothing and leave the "1" held for good.
    QKeyEvent bang(QEvent::KeyRelease, Qt::Key_Exclam, Qt::ShiftModifier, 10, 0, 0, QStringLiteral("!"));
    QApplication::sendEvent(&widget, &bang);
    EXPECT_FALSE(keys.isCountedKeyDown()); // Shift, still down, does not count
    QTest::keyRelease(&widget, Qt::Key_Shift);

    // Keys held when the program loses the keyboard are released elsewhere.
    QTest::keyPress(&widget, Qt::Key_A);
    // No release of A is sent, so the deactivation alone has to empty the record.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(keys.isCountedKeyDown());
    qApp->removeEventFilter(&keys);
}

} // namespace
} // namespace tovk

namespace tovk {
namespace {

// Checks the title buttons, the position on the screen and the return from a minimised state, for
// fixed and resizable dialogs. Maximise is offered only where the size can change.
TEST(ModalDialogs, OfferOnlyTitleButtonsThatWorkAndOpenInsideTheScreen)
{
    struct Case {
        bool fixedSize;
        QSize size;
        bool maximise;
    } const cases[] = {
        {true, {300, 200}, false}, // an instrument of fixed size
        {false, {300, 200}, true},
        {false, {3000, 2000}, true}, // larger than any screen: shrunk into it
    };
    QWidget parent;
    parent.show();
    for (const Case& c : cases) {
        QDialog dialog;
        auto* column = new QVBoxLayout(&dialog);
        column->addWidget(new QLabel(QStringLiteral("Zeit-Schreiber"), &dialog));
        // With this constraint the layout dictates the dialog's size, so the size in the case is
        // used only for the resizable ones.
        if (c.fixedSize)
            column->setSizeConstraint(QLayout::SetFixedSize);
        else
            dialog.resize(c.size);
        Qt::WindowFlags flags;
        QRect frame;
        bool cameBack = false;
        // Flags and frame are read while the dialog runs, because runModalDialog() may adjust both
        // before showing it.
        QTimer::singleShot(0, &dialog, [&] {
            flags = dialog.windowFlags();
            frame = dialog.frameGeometry();
            // A window manager minimises it all the same.
            dialog.setWindowState(Qt::WindowMinimized);
            // A second trip through the event loop gives the dialog time to undo the minimising
            // before its state is checked.
            QTimer::singleShot(0, &dialog, [&] {
                cameBack = !dialog.isMinimized();
                dialog.accept();
            });
        });
        runModalDialog(dialog, &parent);
        EXPECT_TRUE(cameBack);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), c.maximise);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        // The available geometry leaves out panels and task bars, and the frame includes the title
        // bar, so the whole window has to fit the usable area.
        EXPECT_TRUE(dialog.screen()->availableGeometry().contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
}

// A title the window manager would cut ("Wenn ... Dan…t EndeWenn") has
// room: the dialog is as wide as its title in bold with the title buttons.
TEST(ModalDialogs, AreWideEnoughForTheirTitle)
{
    QWidget parent;
    parent.show();
    // A fixed layout and a resizable dialog get their widths in different ways, so both are tried.
    for (const bool fixedSize : {true, false}) {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Wenn ... Dann Sonst EndeWenn"));
        auto* column = new QVBoxLayout(&dialog);
        // The content is a single character, so a sufficient width can only come from the title.
        column->addWidget(new QLabel(QStringLiteral("="), &dialog));
        if (fixedSize) column->setSizeConstraint(QLayout::SetFixedSize);
        QFont bold = dialog.font();
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle());
        int width = 0;
        QTimer::singleShot(0, &dialog, [&] {
            width = dialog.width();
            dialog.accept();
        });
        runModalDialog(dialog, &parent);
        // The buttons are allowed three title bar heights. A title of 200 pixels with a bar height
        // of 24 asks for a width of at least 272.
        EXPECT_GE(width, title + 3 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight)) << fixedSize;
    }
}

// A window with a list that has the keys, as the editor or the condition
// chooser has.
struct ListWindow {
    // The button gives the window a second widget that can take the focus, so finding the focus on
    // the list means something. The window owns its children, and the list pointer is valid as
    // long as this struct lives.
    explicit ListWindow(QWidget* parent = nullptr) : window(parent)
    {
        auto* column = new QVBoxLayout(&window);
        list = new QListWidget(&window);
        list->addItems({QStringLiteral("eins"), QStringLiteral("zwei")});
        column->addWidget(list);
        column->addWidget(new QPushButton(QStringLiteral("OK"), &window));
    }
    QDialog window;
    QListWidget* list;
};

// Closing a dialog gives the keys back to the widget that had them, not to
// the window, where Up and Down would reach nothing until a click or Tab;
// a dialog asked for over a window that a modal dialog covers goes over
// that dialog, and the keys go back there.
TEST(ModalDialogs, GiveTheKeysBackToTheWidgetThatHadThem)
{
    // First the simple case: one dialog opens over the editor and is rejected, and the list must
    // still be the editor's focus widget.
    ListWindow editor;
    editor.window.show();
    editor.window.activateWindow();
    editor.list->setFocus();
    QDialog files;
    QTimer::singleShot(0, &files, [&] { files.reject(); });
    runModalDialog(files, &editor.window);
    // The widget the window gives the keys to once it is active again.
    EXPECT_EQ(editor.window.focusWidget(), editor.list);

    // Now two levels: the chooser runs over the editor, and from within its event loop a condition
    // dialog runs in turn.
    ListWindow chooser(&editor.window);
    QWidget* conditionParent = nullptr;
    QWidget* focusAfterCondition = nullptr;
    QTimer::singleShot(0, &chooser.window, [&] {
        chooser.list->setFocus();
        QDialog condition;
        QTimer::singleShot(0, &condition, [&] {
            // Read while the dialog is running. It was created without a parent, so whatever is
            // found here was set by runModalDialog().
            conditionParent = condition.parentWidget();
            condition.reject();
        });
        // The editor is named as the parent although the chooser covers it; the dialog is expected
        // to attach itself to the chooser.
        runModalDialog(condition, &editor.window); // as the editor's runner asks
        // Taken before the chooser closes, to show where the inner dialog left the focus.
        focusAfterCondition = chooser.window.focusWidget();
        chooser.window.reject();
    });
    // Returns only after both levels have ended, the condition dialog first and then the chooser,
    // so all the captured values are set by the checks below.
    runModalDialog(chooser.window, &editor.window);
    EXPECT_EQ(conditionParent, &chooser.window);
    EXPECT_EQ(focusAfterCondition, chooser.list);
    EXPECT_EQ(editor.window.focusWidget(), editor.list);
}

} // namespace
} // namespace tovk
