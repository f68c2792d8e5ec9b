#include "tovk/program/ui/line_dialogs.h"

#include "tovk/interpreter/write_text.h"
#include "tovk/program/keyword_match.h"
#include "tovk/program/ui/byte_text.h"
#include "tovk/program/ui/command_texts.h"
#include "tovk/program/ui/dialog_memory.h"
#include "tovk/program/ui/dialog_rules.h"
#include "tovk/device/message_box.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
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

namespace {

constexpr const char* kWrongInput = "Falsche Eingabe";

// What a field takes, on a line of its own under "Falsche Eingabe".
std::string allowedInput(const std::string& t)
{
    if (t == "P_4" || t == "F_6")
        return "Erlaubt: 0 bis 60 Sekunden.";
    if (t == "F_7")
        return "Erlaubt: 1 bis 1000.";
    const char* letters = t[0] == 'P' ? "I, O, T, X" : "I, O, X";
    return std::string("Erlaubt: 0 bis 255, ein Muster aus ") + letters +
           " oder Zahl, Zufallswert, Eing\xE4nge, A- bis D-Eingang.";
}

const QStringList kCompareOperators{"=", "<", ">"};
const QStringList kZahlOperators{"=", "+", "-", "*", "/"};
const QStringList kLetters{"O", "I"};

QStringList keywordOperands(bool zahlFirst)
{
    QStringList list;
    if (zahlFirst)
        list << QStringLiteral("Zahl");
    list << QStringLiteral("A-Eingang") << QStringLiteral("B-Eingang") << QStringLiteral("C-Eingang")
         << QStringLiteral("D-Eingang") << QStringLiteral("Zufallswert") << QStringLiteral("Eingänge");
    return list;
}

QStringList waitSteps()
{
    QStringList steps;
    for (int i = 1; i <= 10; ++i)
        steps << QString::fromStdString(shortestDecimal(i * 0.5));
    return steps;
}

QStringList numbers(int first, int last)
{
    QStringList list;
    for (int i = first; i <= last; ++i)
        list << QString::number(i);
    return list;
}

bool isComparison(const std::string& t)
{
    return t == "F_1" || t == "F_2" || t == "F_3" || t == "F_4" || t == "F_C" || t == "F_D";
}

// Selects the first entry that begins with `start`; keeps the current one
// when none does.
void selectStartingWith(QComboBox* combo, const QString& start)
{
    if (!combo || start.isEmpty())
        return;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(start)) {
            combo->setCurrentIndex(i);
            return;
        }
}

QString firstChar(std::string_view text)
{
    return text.empty() ? QString() : qtText(text.substr(0, 1));
}

std::string_view behindLastBlank(std::string_view text)
{
    const std::size_t blank = text.find_last_of(" \t");
    return blank == std::string_view::npos ? text : text.substr(blank + 1);
}

} // namespace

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
        while (o && !qobject_cast<QComboBox*>(o) && !qobject_cast<QAbstractItemView*>(o))
            o = o->parent();
        if (o && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            command(kIdOk);
            return true;
        }
    }
    return false;
}

void installMouseShortcuts(QDialog& dialog, QObject* filter)
{
    dialog.installEventFilter(filter);
    for (QWidget* child : dialog.findChildren<QWidget*>())
        child->installEventFilter(filter);
}

// ---------------------------------------------------------------------------

LineDialog::LineDialog(const QString& templateName, const QString& templateText, std::string lineToEdit,
                       DialogMemory& memory, MessageBoxes& messages, QWidget* parent)
    : CommandDialog(parent), templateName_(templateName.toStdString()), templateText_(byteText(templateText)),
      line_(std::move(lineToEdit)), memory_(memory), messages_(messages)
{
    setObjectName(templateName);
    setWindowTitle(templateText);
    build();
    preselect();
    installMouseShortcuts(*this, this);
}

QComboBox* LineDialog::combo(int id) const
{
    return control<QComboBox>(id);
}

QComboBox* LineDialog::addCombo(int id, const QStringList& items, bool editable)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::number(id));
    box->setEditable(editable);
    box->addItems(items);
    box->setMinimumContentsLength(editable ? 14 : 3);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
        // Offers only: completing in the field would turn a typed "1" into
        // the first entry "127" and Enter would take that.
        if (QCompleter* completer = box->completer())
            completer->setCompletionMode(QCompleter::PopupCompletion);
        box->lineEdit()->setMaxLength(id == 101 && templateName_ == "P_8" ? 240 : 80);
    }
    return box;
}

void LineDialog::build()
{
    const std::string& t = templateName_;
    auto* row = new QHBoxLayout;
    const QString prefix = qtText(templatePrefix(templateText_)).trimmed();
    const QString suffix = qtText(templateSuffix(templateText_)).trimmed();
    if (!prefix.isEmpty())
        row->addWidget(new QLabel(prefix, this));
    auto equals = [this, row] { row->addWidget(new QLabel(QStringLiteral("="), this)); };

    if (t == "P_0") {
        row->addWidget(addCombo(102, {"0", "1", "2", "3", "Zufallswert"}, false));
        equals();
        row->addWidget(addCombo(103, {"O", "I", "T"}, false));
    } else if (t == "P_1") {
        row->addWidget(addCombo(102,
                                QStringList{qtText(memory_.operand(t)), "Zahl", "Zufallswert", "Eingänge",
                                            "A-Eingang", "B-Eingang", "C-Eingang", "D-Eingang"},
                                true));
    } else if (t == "P_2") {
        row->addWidget(addCombo(103, kZahlOperators, false));
        row->addWidget(addCombo(102, QStringList{qtText(memory_.operand(t))} + keywordOperands(false), true));
    } else if (t == "P_4") {
        row->addWidget(addCombo(101, waitSteps(), true));
    } else if (t == "P_8") {
        row->addWidget(addCombo(101, QStringList{qtText(memory_.writeText)} + keywordOperands(false) +
                                         QStringList{texts::writeExample()},
                                true));
    } else if (isComparison(t)) {
        row->addWidget(addCombo(102, kCompareOperators, false));
        row->addWidget(addCombo(103, QStringList{qtText(memory_.operand(t))} + keywordOperands(true), true));
    } else if (t == "F_5") {
        row->addWidget(addCombo(102, numbers(0, 3), false));
        equals();
        row->addWidget(addCombo(103, kLetters, false));
    } else if (t == "F_T") {
        equals();
        row->addWidget(addCombo(103, kLetters, false));
    } else if (t == "F_6") {
        row->addWidget(addCombo(102, kCompareOperators, false));
        row->addWidget(addCombo(101, {"0.5"}, true));
    } else if (t == "F_7") {
        row->addWidget(addCombo(101, numbers(1, 10), true));
    }
    if (!suffix.isEmpty())
        row->addWidget(new QLabel(suffix, this));
    row->addStretch();
    nameCombos(prefix, suffix);

    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    if (t == "P_8") {
        // Says why OK is greyed.
        hint_ = new QLabel(this);
        hint_->setObjectName(QStringLiteral("hint"));
        hint_->hide();
        column->addWidget(hint_);
        auto* group = new QGroupBox(QStringLiteral(" Format"), this);
        auto* radios = new QHBoxLayout(group);
        const char* names[] = {"Standard", "Binär", "Dezimal"};
        for (int i = 0; i < 3; ++i) {
            formats_[i] = new QRadioButton(QString::fromUtf8(names[i]), group);
            formats_[i]->setObjectName(QString::number(200 + i));
            radios->addWidget(formats_[i]);
            connect(formats_[i], &QRadioButton::toggled, this, &LineDialog::updateWriteOk);
        }
        formats_[0]->setChecked(true);
        column->addWidget(group);
    }
    ok_ = addOkCancelRow(column);
    column->setSizeConstraint(QLayout::SetFixedSize);

    if (t == "P_8") {
        QComboBox* text = combo(101);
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
        const int id = box->objectName().toInt();
        const bool isArithmetic = templateName_ == "P_2" && id == 103;
        const bool isComparing = (isComparison(templateName_) || templateName_ == "F_6") && id == 102;
        const bool isLetter = id == 103 && (templateName_ == "P_0" || templateName_ == "F_5" || templateName_ == "F_T");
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

void LineDialog::preselect()
{
    const std::string& t = templateName_;
    const std::string_view line = line_;
    const bool editing = !line.empty();
    if (t == "P_0") {
        if (editing) {
            const std::size_t blank = line.find(' ');
            if (blank != std::string_view::npos && blank + 1 < line.size())
                selectStartingWith(combo(102), firstChar(line.substr(blank + 1)));
            selectStartingWith(combo(103), firstChar(behindLastBlank(line)));
        }
    } else if (t == "P_1" || t == "P_2") {
        if (editing) {
            memory_.remember(t, std::string(behindLastBlank(line)));
            combo(102)->setItemText(0, qtText(memory_.operand(t)));
            combo(102)->setCurrentIndex(0);
            if (t == "P_2") {
                const std::size_t blank = line.find_last_of(" \t");
                if (blank != std::string_view::npos && blank > 0)
                    selectStartingWith(combo(103), firstChar(line.substr(blank - 1, 1)));
            }
        }
    } else if (t == "P_4") {
        std::string seconds = memory_.operand(t);
        if (editing) {
            const std::size_t first = line.find(' ');
            const std::size_t last = line.rfind(' ');
            if (first != std::string_view::npos && last > first)
                seconds = std::string(line.substr(first + 1, last - first - 1));
        }
        combo(101)->setEditText(qtText(seconds));
    } else if (t == "P_8") {
        preselectWrite();
    } else if (isComparison(t)) {
        if (editing) {
            const std::string_view operand = wordOf(line, 4);
            if (validateOperand(operand, PatternLetters::Condition)) {
                memory_.remember(t, std::string(operand));
                combo(103)->setItemText(0, qtText(memory_.operand(t)));
                combo(103)->setCurrentIndex(0);
            }
            selectStartingWith(combo(102), firstChar(wordOf(line, 3)));
        }
    } else if (t == "F_5") {
        selectStartingWith(combo(102), editing ? firstChar(wordOf(line, 3)) : QStringLiteral("1"));
        if (editing)
            selectStartingWith(combo(103), firstChar(wordOf(line, 5)));
    } else if (t == "F_T") {
        if (editing)
            selectStartingWith(combo(103), firstChar(wordOf(line, 4)));
    } else if (t == "F_6") {
        combo(102)->setCurrentIndex(2); // ">"
        std::string seconds = memory_.operand(t);
        if (editing) {
            selectStartingWith(combo(102), firstChar(wordOf(line, 3)));
            seconds = std::string(wordOf(line, 4));
        }
        combo(101)->setEditText(qtText(seconds));
    } else if (t == "F_7") {
        combo(101)->setEditText(qtText(editing ? std::string(wordOf(line, 4)) : memory_.operand(t)));
    }
}

void LineDialog::preselectWrite()
{
    std::string line = line_;
    int format = 0;
    if (line.size() >= 2 && line[line.size() - 2] == ',') {
        const char letter = line.back();
        format = letter == 'B' ? 1 : letter == 'D' ? 2 : 0;
        line.resize(line.size() - 2);
    }
    formats_[format]->setChecked(true);
    if (!line.empty()) {
        const std::size_t blank = line.find(' ');
        combo(101)->setEditText(qtText(blank == std::string::npos ? std::string() : line.substr(blank + 1)));
    }
    updateWriteOk();
}

void LineDialog::updateWriteOk()
{
    if (templateName_ != "P_8" || !ok_)
        return;
    const std::string text = byteText(combo(101)->currentText());
    const bool valid = isValidWriteText(text);
    ok_->setEnabled(valid);
    hint_->setVisible(!valid);
    hint_->setText(text.empty() ? QStringLiteral("Bitte einen Text oder einen Wert angeben.")
                                : QStringLiteral("Ein Anführungszeichen ' ist nicht geschlossen."));
}

std::optional<std::string> LineDialog::assemble()
{
    const std::string& t = templateName_;
    const std::string prefix = templatePrefix(templateText_);
    const std::string suffix = templateSuffix(templateText_);
    auto text = [this](int id) { return byteText(combo(id)->currentText()); };

    if (t == "P_0" || t == "F_5")
        return prefix + text(102) + " = " + text(103);
    if (t == "F_T")
        return prefix + " = " + text(103);
    if (t == "P_1" || t == "P_2" || isComparison(t)) {
        const int operandId = t == "P_1" || t == "P_2" ? 102 : 103;
        const auto operand = validateOperand(text(operandId), t[0] == 'P' ? PatternLetters::Command
                                                                          : PatternLetters::Condition);
        if (!operand)
            return std::nullopt;
        memory_.remember(t, *operand);
        if (t == "P_1")
            return prefix + *operand;
        const int operatorId = t == "P_2" ? 103 : 102;
        return prefix + text(operatorId) + " " + *operand;
    }
    if (t == "P_4" || t == "F_6") {
        const auto seconds = readSeconds(text(101));
        if (!seconds)
            return std::nullopt;
        const std::string shortest = shortestDecimal(*seconds);
        memory_.remember(t, shortest);
        if (t == "P_4")
            return prefix + shortest + suffix;
        return prefix + text(102) + " " + shortest + suffix;
    }
    if (t == "F_7") {
        const auto count = readInteger(text(101));
        if (!count || *count < 1 || *count > 1000)
            return std::nullopt;
        memory_.remember(t, std::to_string(*count));
        return prefix + std::to_string(*count);
    }
    if (t == "P_8") {
        const std::string written = text(101);
        if (!isValidWriteText(written))
            return std::nullopt;
        // Kept whole: a write text cut short could end inside a quote.
        memory_.writeText = written;
        const char* format = formats_[1]->isChecked() ? ",B" : formats_[2]->isChecked() ? ",D" : "";
        return prefix + written + format;
    }
    return std::nullopt;
}

void LineDialog::onCommand(int id)
{
    if (id == kIdCancel) {
        done(kIdCancel);
        return;
    }
    if (id != kIdOk)
        return;
    if (const auto text = assemble()) {
        newText_ = *text;
        done(kIdOk);
        return;
    }
    // Texts are Windows-1252 inside; the message box speaks UTF-8.
    const std::string text = std::string(kWrongInput) + "\n" + allowedInput(templateName_);
    messages_.show(kTovikCaption, qtText(text).toStdString(), MessageIcon::Stop, MessageButtons::Ok);
}

bool LineDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (mouseShortcut(watched, event, [this](int id) {
            if (id == kIdOk && !ok_->isEnabled())
                return;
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
    setObjectName(QStringLiteral("DIALOG_F"));
    setWindowTitle(caption);
    list_->setObjectName(QStringLiteral("101"));
    list_->addItems(texts::conditionTexts());
    list_->setMinimumHeight(list_->sizeHintForRow(0) * 12);
    lineEntry_ = line_.empty() ? -1 : entryOfLine();
    list_->setCurrentRow(lineEntry_ >= 0 ? lineEntry_ : memory_.chooserEntry);

    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Bedingung:"), this));
    column->addWidget(list_);
    addOkCancelRow(column);
    installMouseShortcuts(*this, this);
}

int ConditionChooser::entryOfLine() const
{
    // The line's second word, with what follows it, against the first five
    // characters of each entry.
    const std::string_view line = line_;
    const std::string_view second = wordOf(line, 2);
    if (second.empty())
        return -1;
    const std::string_view from = line.substr(static_cast<std::size_t>(second.data() - line.data()));
    const QStringList entries = texts::conditionTexts();
    for (int i = 0; i < entries.size(); ++i)
        if (startsWithKeyword(from, byteText(entries[i]), 5, LetterCase::Either))
            return i;
    return -1;
}

void ConditionChooser::onCommand(int id)
{
    if (id == kIdCancel) {
        done(kIdCancel);
        return;
    }
    const int entry = list_->currentRow();
    if (id != kIdOk || entry < 0)
        return;
    memory_.chooserEntry = entry;
    const QString text = list_->item(entry)->text();
    if (entry == 0) {
        condition_ = byteText(text);
        done(kIdOk);
        return;
    }
    // The changed line is taken apart only by the dialog of its own kind.
    LineDialog dialog(texts::conditionTemplate(texts::kFirstCondition + entry), text,
                      entry == lineEntry_ ? line_ : std::string(), memory_, messages_, this);
    if (runner_(dialog) == kIdOk) {
        condition_ = dialog.newText();
        done(kIdOk);
    }
}

bool ConditionChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (mouseShortcut(watched, event, [this](int id) { onCommand(id); }))
        return true;
    return CommandDialog::eventFilter(watched, event);
}

} // namespace tovk
