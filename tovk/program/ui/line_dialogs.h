#pragma once

#include "tovk/dialogs/dialog_layer.h"
#include "tovk/resources/dialog_ids.h"

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace tovk {

struct DialogMemory;
class MessageBoxes;

// Runs a modal dialog and returns its result (1 OK, 2 Cancel). The program
// runs it through the dialog layer; tests drive the dialog instead.
using DialogRunner = std::function<int(QDialog&)>;

// The dialogs that build one statement (P_0, P_1, P_2, P_4, P_8) or one
// condition (F_1 … F_7, F_C, F_D, F_T). `templateText` is the list text of
// the command or condition ("Warte ... Sekunden"): caption, and the frame
// of the new text. `lineToEdit` is the line being changed behind its
// indentation, or empty for a new line. On OK the assembled text is checked;
// a text that fails shows "Falsche Eingabe" and the dialog stays open.
class LineDialog : public CommandDialog {
    Q_OBJECT
public:
    LineDialog(resources::DialogTemplate dialogTemplate, const QString& templateText, std::string lineToEdit,
               DialogMemory& memory, MessageBoxes& messages, QWidget* parent = nullptr);

    // The new statement or condition (Windows-1252), valid after OK.
    const std::string& newText() const { return newText_; }

    QComboBox* combo(resources::LineControl id) const;

protected:
    void onCommand(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void nameCombos(const QString& prefix, const QString& suffix);
    void preselect();
    void preselectWrite();
    void updateWriteOk();
    std::optional<std::string> assemble();
    QComboBox* addCombo(resources::LineControl id, const QStringList& items, bool editable);

    resources::DialogTemplate template_;
    std::string templateText_;
    std::string line_;
    DialogMemory& memory_;
    MessageBoxes& messages_;
    std::string newText_;
    QPushButton* ok_ = nullptr;
    QRadioButton* formats_[3] = {};
    QLabel* hint_ = nullptr;
};

// DIALOG_F, the condition chooser of "Wiederhole Bis ..." and "Wenn ...":
// list 101 with the condition list; OK opens the chosen condition's dialog
// through `runner` ("Tastendruck" needs none). A cancelled condition dialog
// brings the user back to the choice.
class ConditionChooser : public CommandDialog {
    Q_OBJECT
public:
    ConditionChooser(const QString& caption, std::string lineToEdit, DialogMemory& memory, MessageBoxes& messages,
                     DialogRunner runner, QWidget* parent = nullptr);

    const std::string& condition() const { return condition_; }
    QListWidget* list() const { return list_; }

protected:
    void onCommand(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int entryOfLine() const;

    std::string line_;
    DialogMemory& memory_;
    MessageBoxes& messages_;
    DialogRunner runner_;
    QListWidget* list_;
    std::string condition_;
    int lineEntry_ = -1; // the entry the changed line names
};

// Installs the two mouse rules of these dialogs on `dialog` and every
// control in it: a double click in a list or combo box is OK, a right
// click anywhere is Cancel.
void installMouseShortcuts(QDialog& dialog, QObject* filter);
bool mouseShortcut(QObject* watched, QEvent* event, const std::function<void(int)>& command);

} // namespace tovk
