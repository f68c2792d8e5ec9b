/*
 * Builds the small modal dialogs in which a user fills in one program statement or one condition,
 * and the chooser that picks the kind of condition first. A LineDialog lays out one row of
 * controls for its template, fills them from the line being changed or from the shared
 * DialogMemory, and on OK puts the controls' values back together into program text.
 * ConditionChooser runs a LineDialog through its runner and takes over the finished text.
 * DialogMemory is held by reference in both, so accepted values and the chosen condition turn up
 * again in the next dialog. Texts are held as Windows-1252 strings and cross to Qt through qtText
 * and byteText.
 */
#include "tovk/program/ui/line_dialogs.h"

#include "tovk/device/message_box.h"
#include "tovk/interpreter/write_text.h"
#include "tovk/program/keyword_match.h"
#include "tovk/program/ui/byte_text.h"
#include "tovk/program/ui/command_texts.h"
#include "tovk/program/ui/dialog_memory.h"
#include "tovk/program/ui/dialog_rules.h"
#include "tovk/resources/dialog_ids.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tovk {

using resources::controlName;
using resources::DialogTemplate;
using resources::LineControl;

namespace {

constexpr const char* kWrongInput = "Falsche Eingabe";

// Decides both which letters the error text names and which PatternLetters set assemble() hands to
// validateOperand, so the message and the check follow the same split between statements and
// conditions.
bool isStatement(DialogTemplate t)
{
    return t == DialogTemplate::Output || t == DialogTemplate::Outputs || t == DialogTemplate::Zahl ||
           t == DialogTemplate::Wait || t == DialogTemplate::Write;
}

// What a field takes, on a line of its own under "Falsche Eingabe".
std::string allowedInput(DialogTemplate t)
{
    // assemble() leaves the range of seconds to readSeconds, so these limits have to be kept in
    // step with that function.
    if (t == DialogTemplate::Wait || t == DialogTemplate::TimeCondition) return "Erlaubt: 0 bis 60 Sekunden.";
    // The same bounds stand as numbers in assemble(); change both together.
    if (t == DialogTemplate::RunCountCondition) return "Erlaubt: 1 bis 1000.";
    const char* letters = isStatement(t) ? "I, O, T, X" : "I, O, X";
    return std::string("Erlaubt: 0 bis 255, ein Muster aus ") + letters +
           " oder Zahl, Zufallswert, Eing\xE4nge, A- bis D-Eingang.";
}

// The order counts: preselect() picks ">" for a time condition by its index 2.
const QStringList kCompareOperators{QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">")};
const QStringList kZahlOperators{QStringLiteral("="), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                 QStringLiteral("/")};
const QStringList kLetters{QStringLiteral("O"), QStringLiteral("I")};

// Entries offered below the remembered operand. Comparisons ask for "Zahl" in front; the Zahl and
// Write statements leave it out, and Outputs has a list of its own in build() because its order
// differs.
QStringList keywordOperands(bool zahlFirst)
{
    QStringList list;
    if (zahlFirst) list << QStringLiteral("Zahl");
    list << QStringLiteral("A-Eingang") << QStringLiteral("B-Eingang") << QStringLiteral("C-Eingang")
         << QStringLiteral("D-Eingang") << QStringLiteral("Zufallswert") << QStringLiteral("Eingänge");
    return list;
}

// Ten offers in half-second steps: i = 1 gives 0.5 and i = 10 gives 5. The field stays editable,
// so other times can be typed.
QStringList waitSteps()
{
    QStringList steps;
    for (int i = 1; i <= 10; ++i) steps << QString::fromStdString(shortestDecimal(i * 0.5));
    return steps;
}

// Both ends are included: numbers(0, 3) gives 0, 1, 2, 3. A `first` above `last` gives an empty
// list.
QStringList numbers(int first, int last)
{
    QStringList list;
    for (int i = first; i <= last; ++i) list << QString::number(i);
    return list;
}

// The conditions made of an operator and an operand, which build(), preselect() and assemble()
// treat alike. TimeCondition has an operator too but takes seconds instead of an operand, so it is
// handled apart.
bool isComparison(DialogTemplate t)
{
    return t == DialogTemplate::ZahlCondition || t == DialogTemplate::AInputCondition ||
           t == DialogTemplate::BInputCondition || t == DialogTemplate::InputsCondition ||
           t == DialogTemplate::CInputCondition || t == DialogTemplate::DInputCondition;
}

// Selects the first entry that begins with `start`; keeps the current one
// when none does.
void selectStartingWith(QComboBox* combo, const QString& start)
{
    // An empty start has to leave here: every text starts with the empty string, so the loop would
    // select entry 0 and lose the current choice.
    if (!combo || start.isEmpty()) return;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(start)) {
            combo->setCurrentIndex(i);
            return;
        }
}

// For an empty text the result is empty, which selectStartingWith() takes as "leave the selection
// alone". A line with a missing word thus keeps the default.
QString firstChar(std::string_view text)
{
    return text.empty() ? QString() : qtText(text.substr(0, 1));
}

// "Ausgang 0 = I" gives "I". Without a blank the whole text comes back, and a text ending in a
// blank gives an empty view. The result points into the caller's text and must not outlive it.
std::string_view behindLastBlank(std::string_view text)
{
    const std::size_t blank = text.find_last_of(" \t");
    return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

} // namespace

// Returns true when the event was turned into a command and must go no further. The event type is
// tested before the cast, since a filter receives events of many classes and only mouse events may
// be read as QMouseEvent.
bool mouseShortcut(QObject* watched, QEvent* event, const std::function<void(int)>& command)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            command(kIdCancel);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // Lists and combo boxes, their edit fields and their item views.
        QObject* o = watched;
        while (o && !qobject_cast<QComboBox*>(o) && !qobject_cast<QAbstractItemView*>(o)) o = o->parent();
        // The click arrives at an inner widget, such as a list's viewport or a combo box's edit
        // field, hence the climb through the parents. `o` is null when none of them is a list or
        // combo box, so a double click on a label does nothing.
        if (o && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            command(kIdOk);
            return true;
        }
    }
    return false;
}

void installMouseShortcuts(QDialog& dialog, QObject* filter)
{
    // Reaches only the children that exist at this moment, at any depth. It therefore has to run
    // after the dialog is fully built; a control added later would not know the mouse rules.
    dialog.installEventFilter(filter);
    for (QWidget* child : dialog.findChildren<QWidget*>()) child->installEventFilter(filter);
}

// ---------------------------------------------------------------------------

LineDialog::LineDialog(DialogTemplate dialogTemplate, const QString& templateText, std::string lineToEdit,
                       DialogMemory& memory, MessageBoxes& messages, QWidget* parent)
    : CommandDialog(parent), template_(dialogTemplate), templateText_(byteText(templateText)),
      line_(std::move(lineToEdit)), memory_(memory), messages_(messages)
{
    setObjectName(resources::templateName(dialogTemplate));
    setWindowTitle(templateText);
    // The order is fixed: preselect() needs the controls build() makes, and the event filter reads
    // ok_, so it goes in last, when the button exists.
    build();
    preselect();
    installMouseShortcuts(*this, this);
}

QComboBox* LineDialog::combo(LineControl id) const
{
    return control<QComboBox>(id);
}

QComboBox* LineDialog::addCombo(LineControl id, const QStringList& items, bool editable)
{
    auto* box = new QComboBox(this);
    box->setObjectName(controlName(id));
    box->setEditable(editable);
    box->addItems(items);
    box->setMinimumContentsLength(editable ? 14 : 3);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
        // What is typed is taken as typed, on Enter as on OK: completing in
        // the field would turn a typed "1" into the entry "127", and a popup
        // of offers would take the Enter and cover OK. The remembered values
        // stand in the drop-down.
        box->setCompleter(nullptr);
        // Qt applies the limit to text set by the program as well as to typing, so a lower limit
        // would also shorten the text of a line opened for changing.
        const bool isWriteText = template_ == DialogTemplate::Write && id == LineControl::kWriteText;
        box->lineEdit()->setMaxLength(isWriteText ? 240 : 80);
    }
    return box;
}

void LineDialog::build()
{
    const DialogTemplate t = template_;
    auto* row = new QHBoxLayout;
    // Trimmed for the labels only. assemble() takes prefix and suffix afresh with their blanks,
    // because it adds none of its own around a value such as the one in "Warte 0.5 Sekunden".
    const QString prefix = qtText(templatePrefix(templateText_)).trimmed();
    const QString suffix = qtText(templateSuffix(templateText_)).trimmed();
    if (!prefix.isEmpty()) row->addWidget(new QLabel(prefix, this));
    auto equals = [this, row] { row->addWidget(new QLabel(QStringLiteral("="), this)); };

    if (t == DialogTemplate::Output) {
        row->addWidget(addCombo(LineControl::kOutputNumber,
                                {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                 QStringLiteral("Zufallswert")},
                                false));
        equals();
        row->addWidget(
            addCombo(LineControl::kState, {QStringLiteral("O"), QStringLiteral("I"), QStringLiteral("T")}, false));
    } else if (t == DialogTemplate::Outputs) {
        // Entry 0 is the remembered operand, and preselect() overwrites exactly that entry when a
        // line is changed. The Zahl statement and the comparisons keep the same rule, so the
        // remembered value must stay first.
        row->addWidget(
            addCombo(LineControl::kOperand,
                     QStringList{qtText(memory_.operand(t)), QStringLiteral("Zahl"), QStringLiteral("Zufallswert"),
                                 QStringLiteral("Eingänge"), QStringLiteral("A-Eingang"), QStringLiteral("B-Eingang"),
                                 QStringLiteral("C-Eingang"), QStringLiteral("D-Eingang")},
                     true));
    } else if (t == DialogTemplate::Zahl) {
        row->addWidget(addCombo(LineControl::kArithmetic, kZahlOperators, false));
        row->addWidget(
            addCombo(LineControl::kOperand, QStringList{qtText(memory_.operand(t))} + keywordOperands(false), true));
    } else if (t == DialogTemplate::Wait) {
        // The remembered time is not in this list; preselect() writes it into the edit field.
        row->addWidget(addCombo(LineControl::kSeconds, waitSteps(), true));
    } else if (t == DialogTemplate::Write) {
        row->addWidget(addCombo(LineControl::kWriteText,
                                QStringList{qtText(memory_.writeText)} + keywordOperands(false) +
                                    QStringList{texts::writeExample()},
                                true));
    } else if (isComparison(t)) {
        row->addWidget(addCombo(LineControl::kComparison, kCompareOperators, false));
        row->addWidget(addCombo(LineControl::kComparedValue,
                                QStringList{qtText(memory_.operand(t))} + keywordOperands(true), true));
    } else if (t == DialogTemplate::InputCondition) {
        row->addWidget(addCombo(LineControl::kInputNumber, numbers(0, 3), false));
        equals();
        row->addWidget(addCombo(LineControl::kState, kLetters, false));
    } else if (t == DialogTemplate::StartButtonCondition) {
        equals();
        row->addWidget(addCombo(LineControl::kState, kLetters, false));
    } else if (t == DialogTemplate::TimeCondition) {
        row->addWidget(addCombo(LineControl::kComparison, kCompareOperators, false));
        row->addWidget(addCombo(LineControl::kSeconds, {QStringLiteral("0.5")}, true));
    } else if (t == DialogTemplate::RunCountCondition) {
        row->addWidget(addCombo(LineControl::kRunCount, numbers(1, 10), true));
    }
    if (!suffix.isEmpty()) row->addWidget(new QLabel(suffix, this));
    row->addStretch();
    // Has to follow the last addCombo(), since it finds the boxes as direct children of the
    // dialog.
    nameCombos(prefix, suffix);

    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    if (t == DialogTemplate::Write) {
        // Says why OK is greyed.
        hint_ = new QLabel(this);
        hint_->setObjectName(QStringLiteral("hint"));
        hint_->hide();
        column->addWidget(hint_);
        auto* group = new QGroupBox(QStringLiteral(" Format"), this);
        auto* radios = new QHBoxLayout(group);
        const char* names[] = {"Standard", "Binär", "Dezimal"};
        const LineControl ids[] = {LineControl::kFormatStandard, LineControl::kFormatBinary,
                                   LineControl::kFormatDecimal};
        // The index is the format's number throughout: 0 Standard, 1 binary, 2 decimal.
        // preselectWrite() and assemble() rely on it, so names, ids and formats_ must keep one
        // order.
        for (int i = 0; i < 3; ++i) {
            formats_[i] = new QRadioButton(QString::fromUtf8(names[i]), group);
            formats_[i]->setObjectName(controlName(ids[i]));
            radios->addWidget(formats_[i]);
            connect(formats_[i], &QRadioButton::toggled, this, &LineDialog::updateWriteOk);
        }
        formats_[0]->setChecked(true);
        column->addWidget(group);
    }
    ok_ = addOkCancelRow(column);
    // The dialog follows the size its layout asks for, so it grows when hint_ appears and shrinks
    // when it is hidden again.
    column->setSizeConstraint(QLayout::SetFixedSize);

    if (t == DialogTemplate::Write) {
        QComboBox* text = combo(LineControl::kWriteText);
        connect(text, &QComboBox::editTextChanged, this, &LineDialog::updateWriteOk);
        connect(text, &QComboBox::currentIndexChanged, this, &LineDialog::updateWriteOk);
    }
}

// A screen reader announces each combo box by what stands around it:
// "Warte Sekunden", "Ausgang Zustand", "Zahl Rechenzeichen".
void LineDialog::nameCombos(const QString& prefix, const QString& suffix)
{
    const QList<QComboBox*> combos = findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly);
    const QString frame = suffix.isEmpty() ? prefix : (prefix + QLatin1Char(' ') + suffix).trimmed();
    for (QComboBox* box : combos) {
        // addCombo() stores the control id as the objectName, and here it is read back as a
        // number.
        const auto id = LineControl(box->objectName().toInt());
        const bool isArithmetic = template_ == DialogTemplate::Zahl && id == LineControl::kArithmetic;
        const bool isComparing =
            (isComparison(template_) || template_ == DialogTemplate::TimeCondition) && id == LineControl::kComparison;
        const bool isLetter = id == LineControl::kState &&
                              (template_ == DialogTemplate::Output || template_ == DialogTemplate::InputCondition ||
                               template_ == DialogTemplate::StartButtonCondition);
        QString name = frame;
        if (isArithmetic)
            name += QStringLiteral(" Rechenzeichen");
        else if (isComparing)
            name += QStringLiteral(" Vergleich");
        else if (isLetter)
            name += QStringLiteral(" Zustand");
        box->setAccessibleName(name.trimmed());
    }
}

// An empty line_ means a new line: the first entries set by build() then stay, apart from a few
// defaults set here. For conditions, word 1 is the leading keyword, so in "Wenn A-Eingang > 127
// Dann" the operator is word 3 and the operand word 4.
void LineDialog::preselect()
{
    const DialogTemplate t = template_;
    const std::string_view line = line_;
    const bool editing = !line.empty();
    if (t == DialogTemplate::Output) {
        if (editing) {
            // In "Ausgang 0 = I" the character behind the first blank is "0" and the last word is
            // "I". One character is enough, because the entries of each box differ in their first
            // letter.
            const std::size_t blank = line.find(' ');
            if (blank != std::string_view::npos && blank + 1 < line.size())
                selectStartingWith(combo(LineControl::kOutputNumber), firstChar(line.substr(blank + 1)));
            selectStartingWith(combo(LineControl::kState), firstChar(behindLastBlank(line)));
        }
    } else if (t == DialogTemplate::Outputs || t == DialogTemplate::Zahl) {
        if (editing) {
            // The line's own operand becomes the remembered one as soon as the dialog opens, and
            // so lands in entry 0.
            memory_.remember(t, std::string(behindLastBlank(line)));
            combo(LineControl::kOperand)->setItemText(0, qtText(memory_.operand(t)));
            combo(LineControl::kOperand)->setCurrentIndex(0);
            if (t == DialogTemplate::Zahl) {
                // The operator stands directly before the last blank: in "Zahl + 1" that blank is
                // at 6 and "+" at 5. The test for blank > 0 keeps the index from running below
                // zero.
                const std::size_t blank = line.find_last_of(" \t");
                if (blank != std::string_view::npos && blank > 0)
                    selectStartingWith(combo(LineControl::kArithmetic), firstChar(line.substr(blank - 1, 1)));
            }
        }
    } else if (t == DialogTemplate::Wait) {
        std::string seconds = memory_.operand(t);
        if (editing) {
            // Takes what lies between the first and the last blank: in "Warte 0.5 Sekunden" these
            // are at 5 and 9, which leaves the three characters "0.5". With fewer than two blanks
            // the remembered time stays.
            const std::size_t first = line.find(' ');
            const std::size_t last = line.rfind(' ');
            if (first != std::string_view::npos && last > first)
                seconds = std::string(line.substr(first + 1, last - first - 1));
        }
        combo(LineControl::kSeconds)->setEditText(qtText(seconds));
    } else if (t == DialogTemplate::Write) {
        preselectWrite();
    } else if (isComparison(t)) {
        if (editing) {
            const std::string_view operand = wordOf(line, 4);
            // An operand that fails the check is not remembered, and entry 0 keeps the value from
            // memory. The operator is still taken from the line.
            if (validateOperand(operand, PatternLetters::Condition)) {
                memory_.remember(t, std::string(operand));
                combo(LineControl::kComparedValue)->setItemText(0, qtText(memory_.operand(t)));
                combo(LineControl::kComparedValue)->setCurrentIndex(0);
            }
            selectStartingWith(combo(LineControl::kComparison), firstChar(wordOf(line, 3)));
        }
    } else if (t == DialogTemplate::InputCondition) {
        // A new condition starts at input 1, although the list begins with 0.
        selectStartingWith(combo(LineControl::kInputNumber),
                           editing ? firstChar(wordOf(line, 3)) : QStringLiteral("1"));
        if (editing) selectStartingWith(combo(LineControl::kState), firstChar(wordOf(line, 5)));
    } else if (t == DialogTemplate::StartButtonCondition) {
        if (editing) selectStartingWith(combo(LineControl::kState), firstChar(wordOf(line, 4)));
    } else if (t == DialogTemplate::TimeCondition) {
        // Set first as the default; when a line is changed, its own operator replaces it just
        // below.
        combo(LineControl::kComparison)->setCurrentIndex(2); // ">"
        std::string seconds = memory_.operand(t);
        if (editing) {
            selectStartingWith(combo(LineControl::kComparison), firstChar(wordOf(line, 3)));
            seconds = std::string(wordOf(line, 4));
        }
        combo(LineControl::kSeconds)->setEditText(qtText(seconds));
    } else if (t == DialogTemplate::RunCountCondition) {
        combo(LineControl::kRunCount)->setEditText(qtText(editing ? std::string(wordOf(line, 4)) : memory_.operand(t)));
    }
}

void LineDialog::preselectWrite()
{
    std::string line = line_;
    int format = 0;
    // A format is a comma and one letter at the very end: "Schreibe Zeit,D" selects decimal and
    // leaves "Schreibe Zeit". The ending is cut off because the radio button now stands for it and
    // assemble() appends it again.
    if (line.size() >= 2 && line[line.size() - 2] == ',') {
        const char letter = line.back();
        format = letter == 'B' ? 1 : letter == 'D' ? 2 : 0;
        line.resize(line.size() - 2);
    }
    formats_[format]->setChecked(true);
    // For a new line the field keeps entry 0, the write text remembered last.
    if (!line.empty()) {
        const std::size_t blank = line.find(' ');
        combo(LineControl::kWriteText)
            ->setEditText(qtText(blank == std::string::npos ? std::string() : line.substr(blank + 1)));
    }
    // Needed although the signals are connected: setting a button or text to what it already is
    // emits nothing, and the first state of OK and the hint would be left unchecked.
    updateWriteOk();
}

void LineDialog::updateWriteOk()
{
    // ok_ is still null when build() checks the first format button, because that emits toggled
    // before the OK row is made.
    if (template_ != DialogTemplate::Write || !ok_) return;
    const std::string text = byteText(combo(LineControl::kWriteText)->currentText());
    const std::string problem = writeTextProblem(text);
    ok_->setEnabled(problem.empty());
    hint_->setVisible(!problem.empty());
    hint_->setText(qtText(problem));
}

// Turns the controls into the new text, without indentation, or returns nullopt when an input is
// refused. Each value is remembered only after it passed its check, so a refused entry never
// replaces the last good one.
std::optional<std::string> LineDialog::assemble()
{
    const DialogTemplate t = template_;
    const std::string prefix = templatePrefix(templateText_);
    const std::string suffix = templateSuffix(templateText_);
    auto text = [this](LineControl id) { return byteText(combo(id)->currentText()); };

    if (t == DialogTemplate::Output || t == DialogTemplate::InputCondition)
        return prefix + text(LineControl::kOutputNumber) + " = " + text(LineControl::kState);
    if (t == DialogTemplate::StartButtonCondition) return prefix + " = " + text(LineControl::kState);
    if (t == DialogTemplate::Outputs || t == DialogTemplate::Zahl || isComparison(t)) {
        const LineControl operandId = t == DialogTemplate::Outputs || t == DialogTemplate::Zahl
                                          ? LineControl::kOperand
                                          : LineControl::kComparedValue;
        const auto operand =
            validateOperand(text(operandId), isStatement(t) ? PatternLetters::Command : PatternLetters::Condition);
        if (!operand) return std::nullopt;
        // Memory and line both get the operand as validateOperand returned it, not the text as
        // typed.
        memory_.remember(t, *operand);
        if (t == DialogTemplate::Outputs) return prefix + *operand;
        const LineControl operatorId = t == DialogTemplate::Zahl ? LineControl::kArithmetic : LineControl::kComparison;
        return prefix + text(operatorId) + " " + *operand;
    }
    if (t == DialogTemplate::Wait || t == DialogTemplate::TimeCondition) {
        const auto seconds = readSeconds(text(LineControl::kSeconds));
        if (!seconds) return std::nullopt;
        // The time is written anew from its value, so the line and the memory show the same
        // spelling whatever was typed.
        const std::string shortest = shortestDecimal(*seconds);
        memory_.remember(t, shortest);
        if (t == DialogTemplate::Wait) return prefix + shortest + suffix;
        return prefix + text(LineControl::kComparison) + " " + shortest + suffix;
    }
    if (t == DialogTemplate::RunCountCondition) {
        const auto count = readInteger(text(LineControl::kRunCount));
        // 1 and 1000 are accepted, 0 and 1001 are not; text that readInteger cannot read is
        // refused the same way.
        if (!count || *count < 1 || *count > 1000) return std::nullopt;
        memory_.remember(t, std::to_string(*count));
        return prefix + std::to_string(*count);
    }
    if (t == DialogTemplate::Write) {
        const std::string written = text(LineControl::kWriteText);
        // Checked here again, so the result does not depend on the OK button having been greyed in
        // time.
        if (!isValidWriteText(written)) return std::nullopt;
        // Kept whole: a write text cut short could end inside a quote.
        memory_.writeText = written;
        // The counterpart of preselectWrite(): Standard adds no ending.
        const char* format = formats_[1]->isChecked() ? ",B" : formats_[2]->isChecked() ? ",D" : "";
        return prefix + written + format;
    }
    return std::nullopt;
}

// newText_ is set before done(), so the caller can read it once the dialog has returned OK. After
// a refused input neither happens: the message is shown and the dialog stays open with the entries
// as they were.
void LineDialog::onCommand(int id)
{
    if (id == kIdCancel) {
        done(kIdCancel);
        return;
    }
    if (id != kIdOk) return;
    if (const auto text = assemble()) {
        newText_ = *text;
        done(kIdOk);
        return;
    }
    // Texts are Windows-1252 inside; the message box speaks UTF-8.
    const std::string text = std::string(kWrongInput) + "\n" + allowedInput(template_);
    messages_.show(kTovikCaption, qtText(text).toStdString(), MessageIcon::Stop, MessageButtons::Ok);
}

bool LineDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (mouseShortcut(watched, event, [this](int id) {
            // A double click does not pass through the button, so its greyed state has to be asked
            // for here. The click is used up all the same.
            if (id == kIdOk && !ok_->isEnabled()) return;
            onCommand(id);
        }))
        return true;
    return CommandDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

ConditionChooser::ConditionChooser(const QString& caption, std::string lineToEdit, DialogMemory& memory,
                                   MessageBoxes& messages, DialogRunner runner, QWidget* parent)
    : CommandDialog(parent), line_(std::move(lineToEdit)), memory_(memory), messages_(messages),
      runner_(std::move(runner)), list_(new QListWidget(this))
{
    setObjectName(resources::templateName(DialogTemplate::ConditionChooser));
    setWindowTitle(caption);
    list_->setObjectName(controlName(LineControl::kConditionList));
    list_->addItems(texts::conditionTexts());
    // Measured from row 0, so the entries must already be in the list; the list is at least twelve
    // rows high.
    list_->setMinimumHeight(list_->sizeHintForRow(0) * 12);
    // -1 stands for a new line or one whose condition matches no entry. The chooser then starts at
    // the entry used last.
    lineEntry_ = line_.empty() ? -1 : entryOfLine();
    list_->setCurrentRow(lineEntry_ >= 0 ? lineEntry_ : memory_.chooserEntry);

    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Bedingung:"), this));
    column->addWidget(list_);
    addOkCancelRow(column);
    installMouseShortcuts(*this, this);
}

// Returns the list row of the condition in line_, or -1. If several entries match, the first one
// wins.
int ConditionChooser::entryOfLine() const
{
    // The line's second word, with what follows it, against the first five
    // characters of each entry.
    const std::string_view line = line_;
    const std::string_view second = wordOf(line, 2);
    if (second.empty()) return -1;
    // The pointer difference works because wordOf returns a view into `line` itself; a copy would
    // make it meaningless. For "Wenn A-Eingang > 127 Dann" the rest begins at "A-Eingang".
    const std::string_view from = line.substr(static_cast<std::size_t>(second.data() - line.data()));
    const QStringList entries = texts::conditionTexts();
    for (int i = 0; i < entries.size(); ++i)
        if (startsWithKeyword(from, byteText(entries[i]), 5, LetterCase::Either)) return i;
    return -1;
}

void ConditionChooser::onCommand(int id)
{
    if (id == kIdCancel) {
        done(kIdCancel);
        return;
    }
    const int entry = list_->currentRow();
    if (id != kIdOk || entry < 0) return;
    // Stored before the condition's own dialog runs, so the choice is remembered even if that
    // dialog is cancelled.
    memory_.chooserEntry = entry;
    const QString text = list_->item(entry)->text();
    // The first entry takes no value, so its list text is already the whole condition. The other
    // rows find their template by their distance from kFirstCondition; reordering the list would
    // open the wrong dialogs.
    if (entry == 0) {
        condition_ = byteText(text);
        done(kIdOk);
        return;
    }
    // The changed line is taken apart only by the dialog of its own kind.
    LineDialog dialog(*texts::conditionTemplate(texts::kFirstCondition + entry), text,
                      entry == lineEntry_ ? line_ : std::string(), memory_, messages_, this);
    // After a cancel condition_ stays as it was and the chooser remains open. On OK the text is
    // copied, since the dialog is destroyed at the end of this function.
    if (runner_(dialog) == kIdOk) {
        condition_ = dialog.newText();
        done(kIdOk);
    }
}

bool ConditionChooser::eventFilter(QObject* watched, QEvent* event)
{
    // No test of the OK button is needed here: onCommand() itself ignores OK while no row is
    // selected.
    if (mouseShortcut(watched, event, [this](int id) { onCommand(id); })) return true;
    return CommandDialog::eventFilter(watched, event);
}

} // namespace tovk
