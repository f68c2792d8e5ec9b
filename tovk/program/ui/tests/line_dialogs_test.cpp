/*
 * Exercises the line dialogs and the condition chooser directly, without an editor around them.
 * The fixture builds a dialog from its template and texts, a script sets controls and clicks, and
 * the test then reads result(), newText() and the recorded message boxes. A result of 0 means that
 * the dialog is still open. Dialogs within one test share a DialogMemory, so their order matters:
 * an accepted input changes what the next dialog offers. Each test starts with a fresh memory.
 */
#include "dialog_script.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/program/ui/byte_text.h"
#include "tovk/program/ui/command_texts.h"
#include "tovk/program/ui/dialog_memory.h"
#include "tovk/program/ui/line_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tovk {
namespace {

using namespace testing;

// Owns the memory and the message boxes that the dialogs are given, so both outlive each dialog a
// test builds.
class LineDialogs : public ::testing::Test {
protected:
    LineDialogs()
    {
        // Boxes are answered at once and stay listed in messages.shown(), where the tests look
        // them up.
        messages.setAnswerer([](const QtMessageBoxes::Shown&) { return MessageAnswer::Ok; });
    }

    // An empty `line` stands for a new line; otherwise the dialog starts from the parts of the
    // given one.
    std::unique_ptr<LineDialog> command(int c, std::string line = {})
    {
        return std::make_unique<LineDialog>(*texts::commandTemplate(c), texts::commandTexts()[c], std::move(line),
                                            memory, messages);
    }
    // Condition numbers start at kFirstCondition while their text table starts at 0, hence the
    // subtraction.
    std::unique_ptr<LineDialog> condition(int n, std::string line = {})
    {
        return std::make_unique<LineDialog>(*texts::conditionTemplate(n),
                                            texts::conditionTexts()[n - texts::kFirstCondition], std::move(line),
                                            memory, messages);
    }
    // Counts only boxes with both the message's opening words and the stop icon, so a box about
    // something else doesn't pass for a refusal.
    int wrongInputBoxes() const
    {
        int n = 0;
        for (const auto& shown : messages.shown())
            n += shown.text.starts_with("Falsche Eingabe\nErlaubt: ") && shown.icon == MessageIcon::Stop;
        return n;
    }

    DialogMemory memory;
    QtMessageBoxes messages;
};

TEST_F(LineDialogs, AcceptedTextsAreAssembledFromTheTemplate)
{
    struct Case {
        int command;
        int combo;
        const char* typed;
        const char* text;
    };
    // Only one combo is set per case and the other keeps its preset, which is why the last case
    // yields output 0.
    const Case cases[] = {
        {texts::kOutputs, 102, "zuf", "Ausg\xE4nge = Zufallswert"},
        {texts::kOutputs, 102, "ioio", "Ausg\xE4nge = IOIO"},
        {texts::kOutputs, 102, "IOIOIOIOIO", "Ausg\xE4nge = IOIOIOIO"},
        {texts::kZahl, 102, "255", "Zahl = 255"},
        {texts::kWait, 101, "2,5", "Warte 2.5 Sekunden"},
        {texts::kWait, 101, "60", "Warte 60 Sekunden"},
        {texts::kOutput, 103, "T", "Ausgang 0 = T"},
    };
    for (const Case& c : cases) {
        auto dialog = command(c.command);
        EXPECT_EQ(setAndOk(c.combo, QString::fromLatin1(c.typed))(*dialog), kIdOk) << c.typed;
        EXPECT_EQ(dialog->newText(), c.text);
    }
    // Wait was accepted twice, with 2.5 and then 60; the memory keeps the later one.
    EXPECT_EQ(memory.operand(resources::DialogTemplate::Wait), "60");
    EXPECT_EQ(wrongInputBoxes(), 0);
}

TEST_F(LineDialogs, RefusedInputShowsFalscheEingabeAndKeepsTheDialogOpen)
{
    struct Case {
        int command; // -1: condition 60 (F_7)
        int combo;
        const char* typed;
    };
    // Most values lie just outside their range: 256 above 255, 61 above 60, 0 and 1001 on either
    // side of 1 to 1000. "bald" is no number at all.
    const Case cases[] = {
        {texts::kZahl, 102, "256"}, {texts::kWait, 101, "61"}, {texts::kWait, 101, "bald"}, {-1, 101, "0"},
        {-1, 101, "1001"},
    };
    for (const Case& c : cases) {
        auto dialog = c.command >= 0 ? command(c.command) : condition(60);
        messages.clearShown();
        // The click on OK leaves the result at 0 because the refusal doesn't close the dialog.
        EXPECT_EQ(setAndOk(c.combo, QString::fromLatin1(c.typed))(*dialog), 0) << c.typed;
        EXPECT_EQ(wrongInputBoxes(), 1) << c.typed;
    }
    // The reason stands on a line of its own under the message.
    const std::pair<std::unique_ptr<LineDialog>, const char*> reasons[] = {
        {command(texts::kWait), "Falsche Eingabe\nErlaubt: 0 bis 60 Sekunden."},
        {condition(60), "Falsche Eingabe\nErlaubt: 1 bis 1000."},
        {command(texts::kZahl), "Falsche Eingabe\nErlaubt: 0 bis 255, ein Muster aus I, O, T, X oder Zahl, "
                                "Zufallswert, Eingänge, A- bis D-Eingang."},
        {condition(52), "Falsche Eingabe\nErlaubt: 0 bis 255, ein Muster aus I, O, X oder Zahl, "
                        "Zufallswert, Eingänge, A- bis D-Eingang."},
    };
    for (const auto& [dialog, text] : reasons) {
        messages.clearShown();
        // The operand sits in a different combo depending on the dialog: 103 in the comparison
        // F_2, 102 in P_2 and 101 in the other two.
        const int operand = dialog->objectName() == "F_2" ? 103 : dialog->objectName() == "P_2" ? 102 : 101;
        // 5000 exceeds the limit of each dialog in the list, 60, 255 and 1000, so one input
        // provokes all four reasons.
        setAndOk(operand, QStringLiteral("5000"))(*dialog);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, text);
    }
    // The upper limit itself is still accepted.
    auto passes = condition(60);
    EXPECT_EQ(setAndOk(101, QStringLiteral("1000"))(*passes), kIdOk);
    EXPECT_EQ(passes->newText(), "Durchl\xE4ufe = 1000");
}

TEST_F(LineDialogs, AcceptedOperandIsOfferedFirstNextTime)
{
    auto first = command(texts::kZahl);
    comboOf(*first, 103)->setCurrentText(QStringLiteral("-"));
    // What is remembered is the normalised spelling: "a-eingang" is typed, and "A-Eingang" is then
    // both the first entry and the preset.
    setAndOk(102, QStringLiteral("a-eingang"))(*first);
    EXPECT_EQ(first->newText(), "Zahl - A-Eingang");
    auto second = command(texts::kZahl);
    EXPECT_EQ(comboOf(*second, 102)->itemText(0), QStringLiteral("A-Eingang"));
    EXPECT_EQ(comboOf(*second, 102)->currentText(), QStringLiteral("A-Eingang"));
}

TEST_F(LineDialogs, CombosOfferTheirOperandsInOrder)
{
    const QStringList ad{"A-Eingang", "B-Eingang", "C-Eingang", "D-Eingang"};
    const QStringList compare = QStringList{"127", "Zahl"} + ad + QStringList{"Zufallswert", "Eingänge"};
    struct Case {
        int kind; // command, or condition from kFirstCondition on
        int combo;
        QStringList items;
    };
    // The lists are compared whole, so order and number of entries count. No dialog is confirmed
    // in this test, because an accepted operand would move to the front of a later list.
    const Case cases[] = {
        {texts::kOutput, 102, {"0", "1", "2", "3", "Zufallswert"}},
        {texts::kOutput, 103, {"O", "I", "T"}},
        {texts::kOutputs, 102, QStringList{"OIOI", "Zahl", "Zufallswert", "Eingänge"} + ad},
        {texts::kZahl, 103, {"=", "+", "-", "*", "/"}},
        {texts::kZahl, 102, QStringList{"255"} + ad + QStringList{"Zufallswert", "Eingänge"}},
        {texts::kWait, 101, {"0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"}},
        {51, 102, {"=", "<", ">"}},
        {51, 103, compare},
        {55, 103, compare},
        {57, 102, {"0", "1", "2", "3"}},
        {57, 103, {"O", "I"}},
        {58, 103, {"O", "I"}},
        {59, 101, {"0.5"}},
        {60, 101, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const Case& c : cases) {
        // Values from kFirstCondition on select a condition and lower ones a command, so one table
        // serves both.
        auto dialog = c.kind >= texts::kFirstCondition ? condition(c.kind) : command(c.kind);
        QComboBox* combo = comboOf(*dialog, c.combo);
        ASSERT_NE(combo, nullptr) << c.kind << "/" << c.combo;
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        EXPECT_EQ(items, c.items) << c.kind << "/" << c.combo;
    }
}

TEST_F(LineDialogs, WriteDialogEnablesOkOnlyForAValidText)
{
    auto dialog = command(texts::kWrite);
    auto* okButton = dialog->findChild<QPushButton*>(QStringLiteral("1"));
    EXPECT_TRUE(okButton->isEnabled()); // "Zeit"
    auto* hint = dialog->findChild<QLabel*>(QStringLiteral("hint"));
    // The dialog isn't shown here, and isVisible() would be false for any child of it. isHidden()
    // tells whether the hint itself was hidden.
    EXPECT_TRUE(hint->isHidden());
    // The check runs with each change of the text, without a click: OK is disabled and the hint
    // appears together.
    comboOf(*dialog, 101)->setEditText(QStringLiteral("'Wert = "));
    EXPECT_FALSE(okButton->isEnabled());
    EXPECT_FALSE(hint->isHidden());
    EXPECT_EQ(hint->text(), QStringLiteral("Ein Anführungszeichen ' ist nicht geschlossen."));
    comboOf(*dialog, 101)->setEditText(QString());
    EXPECT_EQ(hint->text(), QStringLiteral("Bitte einen Text oder einen Wert angeben."));
    // It names the quote that is open, and what else stops the text.
    comboOf(*dialog, 101)->setEditText(QStringLiteral("\"Wert = "));
    EXPECT_EQ(hint->text(), QStringLiteral("Ein Anführungszeichen \" ist nicht geschlossen."));
    comboOf(*dialog, 101)->setEditText(QStringLiteral("Eingang 4"));
    EXPECT_EQ(hint->text(), QStringLiteral("Eingang 4 gibt es nicht: die Eingänge heißen Eingang 0 bis Eingang 3."));
    comboOf(*dialog, 101)->setEditText(QStringLiteral("Zahl,B"));
    EXPECT_FALSE(okButton->isEnabled());
    EXPECT_EQ(hint->text(), QStringLiteral(",B gehört nicht in den Text: das Format wird darunter gewählt."));
    comboOf(*dialog, 101)->setEditText(QStringLiteral("'Wert = ' Zahl"));
    EXPECT_TRUE(okButton->isEnabled());
    EXPECT_TRUE(hint->isHidden());
    // The format is chosen by radio button: 202 adds ",D" to the line. The memory keeps the text
    // without that suffix.
    dialog->findChild<QRadioButton*>(QStringLiteral("202"))->setChecked(true);
    EXPECT_EQ(click(*dialog, 1), kIdOk);
    EXPECT_EQ(dialog->newText(), "Schreibe 'Wert = ' Zahl,D");
    EXPECT_EQ(memory.writeText, "'Wert = ' Zahl");
}

TEST_F(LineDialogs, ALongWriteTextIsOfferedWholeNextTime)
{
    // The text has 31 characters. If it were shortened in the memory, it could lose a closing
    // quote, and the next dialog would open with OK disabled.
    const QString written = QStringLiteral("'Wert = ' Zahl '  Zeit = ' Zeit");
    auto first = command(texts::kWrite);
    ASSERT_EQ(setAndOk(101, written)(*first), kIdOk);
    auto second = command(texts::kWrite);
    EXPECT_EQ(comboOf(*second, 101)->currentText(), written);
    EXPECT_TRUE(second->findChild<QPushButton*>(QStringLiteral("1"))->isEnabled());
}

TEST_F(LineDialogs, EveryOfferedWriteTextIsValid)
{
    auto dialog = command(texts::kWrite);
    QComboBox* text = comboOf(*dialog, 101);
    auto* okButton = dialog->findChild<QPushButton*>(QStringLiteral("1"));
    // The fixed count keeps the loop from passing on an empty list.
    ASSERT_EQ(text->count(), 8);
    for (int i = 0; i < text->count(); ++i) {
        text->setCurrentIndex(i);
        EXPECT_TRUE(okButton->isEnabled()) << text->itemText(i).toStdString();
    }
}

TEST_F(LineDialogs, ChangingALineStartsFromItsParts)
{
    // The line is taken apart again: ",B" leaves the text and checks button 201 instead.
    auto write = command(texts::kWrite, "Schreibe Zahl,B");
    EXPECT_EQ(comboOf(*write, 101)->currentText(), QStringLiteral("Zahl"));
    EXPECT_TRUE(write->findChild<QRadioButton*>(QStringLiteral("201"))->isChecked());

    auto output = command(texts::kOutput, "Ausgang 3 = T");
    EXPECT_EQ(comboOf(*output, 102)->currentText(), QStringLiteral("3"));
    EXPECT_EQ(comboOf(*output, 103)->currentText(), QStringLiteral("T"));

    auto zahl = command(texts::kZahl, "Zahl * 12");
    EXPECT_EQ(comboOf(*zahl, 103)->currentText(), QStringLiteral("*"));
    EXPECT_EQ(comboOf(*zahl, 102)->currentText(), QStringLiteral("12"));

    auto wait = command(texts::kWait, "Warte 0.5 Sekunden");
    EXPECT_EQ(comboOf(*wait, 101)->currentText(), QStringLiteral("0.5"));

    // The words around the condition, here Wenn and Dann and below Bis, don't end up in the
    // fields.
    auto compare = condition(52, "Wenn A-Eingang < B-Eingang Dann");
    EXPECT_EQ(comboOf(*compare, 102)->currentText(), QStringLiteral("<"));
    EXPECT_EQ(comboOf(*compare, 103)->currentText(), QStringLiteral("B-Eingang"));

    auto input = condition(57, "Bis Eingang 2 = I");
    EXPECT_EQ(comboOf(*input, 102)->currentText(), QStringLiteral("2"));
    EXPECT_EQ(comboOf(*input, 103)->currentText(), QStringLiteral("I"));

    // Unlike in the other comparisons, the operand is in combo 101 here, while the sign stays in
    // 102.
    auto time = condition(59, "Bis Zeit < 7.5 Sekunden");
    EXPECT_EQ(comboOf(*time, 102)->currentText(), QStringLiteral("<"));
    EXPECT_EQ(comboOf(*time, 101)->currentText(), QStringLiteral("7.5"));
}

TEST_F(LineDialogs, ConditionTexts)
{
    auto start = condition(58);
    EXPECT_EQ(setAndOk(103, QStringLiteral("I"))(*start), kIdOk);
    // The two blanks before the equals sign belong to the expected text.
    EXPECT_EQ(start->newText(), "StartTaster  = I");

    auto input = condition(57);
    EXPECT_EQ(comboOf(*input, 102)->currentText(), QStringLiteral("1")); // new line: input 1
    EXPECT_EQ(ok()(*input), kIdOk);
    EXPECT_EQ(input->newText(), "Eingang 1 = O");

    // Confirmed untouched, the dialog gives its presets, ">" and 5 seconds, although the drop-down
    // offers only 0.5.
    auto time = condition(59);
    EXPECT_EQ(ok()(*time), kIdOk);
    EXPECT_EQ(time->newText(), "Zeit > 5 Sekunden");

    auto pattern = condition(56);
    EXPECT_EQ(setAndOk(103, QStringLiteral("oxoi"))(*pattern), kIdOk);
    EXPECT_EQ(pattern->newText(), "Eing\xE4nge = OXOI");
}

TEST_F(LineDialogs, MouseShortcuts)
{
    // A double click in the field counts as OK and takes the preset 2.5. The right click below, on
    // the dialog itself, counts as cancel.
    auto byDoubleClick = command(texts::kWait);
    QTest::mouseDClick(comboOf(*byDoubleClick, 101)->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(byDoubleClick->result(), kIdOk);
    EXPECT_EQ(byDoubleClick->newText(), "Warte 2.5 Sekunden");

    auto byRightClick = command(texts::kWait);
    QTest::mouseClick(byRightClick.get(), Qt::RightButton);
    EXPECT_EQ(byRightClick->result(), kIdCancel);
}

TEST_F(LineDialogs, CancelledConditionDialogReturnsToTheChooser)
{
    // Holds a single script, for the F_6 dialog. Choosing "Tastendruck" afterwards must open no
    // dialog, since the runner reports a failure when it has no script left.
    ScriptedRunner nested;
    nested.add(cancel());
    ConditionChooser chooser(texts::commandTexts()[texts::kLoop], {}, memory, messages, nested.runner());
    EXPECT_EQ(chooser.list()->currentRow(), 0); // "Tastendruck" at first
    EXPECT_EQ(choose(9)(chooser), 0);           // F_6, cancelled: still open
    EXPECT_EQ(nested.opened, QStringList{"F_6"});
    EXPECT_EQ(choose(0)(chooser), kIdOk);
    EXPECT_EQ(chooser.condition(), "Tastendruck");
}

TEST_F(LineDialogs, ChooserPreselectsTheConditionOfTheChangedLine)
{
    ScriptedRunner nested;
    nested.add([](QDialog& dialog) {
        EXPECT_EQ(comboOf(dialog, 102)->currentText(), QStringLiteral("2"));
        comboOf(dialog, 103)->setCurrentText(QStringLiteral("O"));
        return click(dialog, 1);
    });
    ConditionChooser chooser(texts::commandTexts()[texts::kLoop], "Bis Eingang 2 = I", memory, messages,
                             nested.runner());
    EXPECT_EQ(chooser.list()->currentItem()->text(), QStringLiteral("Eingang ..."));
    EXPECT_EQ(ok()(chooser), kIdOk);
    EXPECT_EQ(chooser.condition(), "Eingang 2 = O");

    // Without a line to change, the chooser falls back on the choice that the shared memory kept
    // from the one before.
    ConditionChooser next(texts::commandTexts()[texts::kLoop], {}, memory, messages, nested.runner());
    EXPECT_EQ(next.list()->currentItem()->text(), QStringLiteral("Eingang ...")); // the previous choice

    // A given line wins over the remembered choice. Its umlaut is a single byte, which must still
    // match the list entry "Eingänge ..." and not the shorter "Eingang ...".
    ConditionChooser umlaut(texts::commandTexts()[texts::kLoop], "Bis Eing\xE4nge = OXOI", memory, messages,
                            nested.runner());
    EXPECT_EQ(umlaut.list()->currentItem()->text(), QStringLiteral("Eingänge ..."));
}

} // namespace
} // namespace tovk
