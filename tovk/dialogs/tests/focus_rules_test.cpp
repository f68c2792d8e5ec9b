/*
 * Checks what the keyboard focus does in a dialog: which button Enter presses, when a field's text
 * is selected, how the focus frame is painted and how a list paints its selection once it has lost
 * the focus. Every test runs on a newly built dialog that is already shown and active. It moves
 * the focus with a chosen reason and then reads press counters, the selection or the number of
 * pixels of one colour in a grabbed image.
 */
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/dialogs/focus_rules.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace tovk {
namespace {

// A dialog with a field, an editable combo box, a list and two buttons, the
// first of them the default, under the program's focus rules and style.
class FocusRulesTest : public ::testing::Test {
protected:
    FocusRulesTest()
    {
        // The filter goes on the application before the dialog is shown, so it is in place for the
        // first focus events too. qApp outlives the fixture, hence the removal in the destructor.
        qApp->installEventFilter(&rules);
        dialog.setStyle(&style);
        auto* column = new QVBoxLayout(&dialog);
        field->setText(QStringLiteral("Ampel"));
        combo->setEditable(true);
        combo->addItems({QStringLiteral("2.5"), QStringLiteral("1")});
        list->addItems({QStringLiteral("PROGRAMM"), QStringLiteral("ENDE.")});
        for (QWidget* w : std::initializer_list<QWidget*>{field, combo, list, ok, other}) {
            // Qt does not pass a widget's own style on to its children, so each one gets it
            // separately.
            w->setStyle(&style);
            column->addWidget(w);
        }
        ok->setDefault(true);
        // A QDialog makes an auto-default button the default while it has the focus. With that
        // off, plain Qt would let Enter on this button press OK.
        other->setAutoDefault(false);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okPressed; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++otherPressed; });
        dialog.show();
        dialog.activateWindow();
        // Focus events need an active window, so no test may start before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    ~FocusRulesTest() override { qApp->removeEventFilter(&rules); }

    static int pixelsOf(const QImage& image, const QColor& colour)
    {
        // Only exact matches count; a pixel blended by antialiasing does not.
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
        return n;
    }

    // Widgets do not own their style, so the style is declared before the dialog and destroyed
    // after it.
    FocusRules rules;
    FocusFrameStyle style;
    QDialog dialog;
    QLineEdit* field = new QLineEdit(&dialog);
    QComboBox* combo = new QComboBox(&dialog);
    QListWidget* list = new QListWidget(&dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    QPushButton* other = new QPushButton(QStringLiteral("Start"), &dialog);
    int okPressed = 0;
    int otherPressed = 0;
};

TEST_F(FocusRulesTest, EnterPressesTheFocusedButtonElseTheDefaultOne)
{
    other->setFocus(Qt::TabFocusReason);
    QTest::keyClick(other, Qt::Key_Return);
    QTest::keyClick(other, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(otherPressed, 2);
    EXPECT_EQ(okPressed, 0);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(okPressed, 1);
    other->setEnabled(false); // a greyed button takes nothing
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(otherPressed, 2);
}

TEST_F(FocusRulesTest, AFieldFocusedFromTheDialogHasItsTextSelectedSoTypingReplacesIt)
{
    struct Case {
        Qt::FocusReason reason;
        bool selected;
    } const cases[] = {
        {Qt::OtherFocusReason, true},        // the dialog opens on it
        {Qt::ActiveWindowFocusReason, true}, // back from a message box
        {Qt::TabFocusReason, true},
        {Qt::MouseFocusReason, false}, // a click puts the cursor where it hits
    };
    for (const Case& c : cases) {
        for (QLineEdit* edit : {combo->lineEdit(), field}) {
            // Taking the focus away and clearing the selection gives every case the same start;
            // setting the focus where it already is would send no event.
            list->setFocus(Qt::OtherFocusReason);
            edit->deselect();
            QWidget* target = edit == field ? static_cast<QWidget*>(field) : combo;
            target->setFocus(c.reason);
            EXPECT_EQ(edit->hasSelectedText(), c.selected) << c.reason;
        }
    }
    list->setFocus(Qt::OtherFocusReason);
    combo->setFocus(Qt::OtherFocusReason);
    // The combo shows its first item "2.5"; were it not selected, the typed 7 would be added to
    // it.
    QTest::keyClicks(combo, QStringLiteral("7"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("7"));
}

TEST_F(FocusRulesTest, FocusSetByTheProgramShowsAClearFrame)
{
    for (QWidget* w : std::initializer_list<QWidget*>{other, field, combo, list}) {
        ok->setFocus(Qt::OtherFocusReason);
        // OK holds the focus here, so the widget must show none of the colour yet.
        const int before = pixelsOf(w->grab().toImage(), FocusFrameStyle::focusColour());
        w->setFocus(Qt::OtherFocusReason);
        // For a widget of 100 x 20 the bound is 240: a frame two pixels wide has 464 pixels, one
        // of a single pixel only 236.
        const int after = pixelsOf(w->grab().toImage(), FocusFrameStyle::focusColour());
        EXPECT_EQ(before, 0) << w->metaObject()->className();
        // A frame two pixels wide all round.
        EXPECT_GE(after, 2 * (w->width() + w->height())) << w->metaObject()->className();
    }
}

TEST_F(FocusRulesTest, AListWithoutTheFocusShowsItsSelectionGrey)
{
    list->setCurrentRow(1);
    const QRect row = list->visualItemRect(list->item(1));
    auto greyInRow = [&] {
        return pixelsOf(list->viewport()->grab(row).toImage(), FocusFrameStyle::inactiveSelectionColour());
    };
    list->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(greyInRow(), 0);
    field->setFocus(Qt::OtherFocusReason);
    // Half the row is enough, as the item's text covers part of the grey.
    EXPECT_GT(greyInRow(), row.width() * row.height() / 2);
}

} // namespace
} // namespace tovk
