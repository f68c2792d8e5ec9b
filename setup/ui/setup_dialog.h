#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLineEdit;
class QPushButton;

namespace setup::ui {

// What tells the dialogs D1 … D4 apart.
struct DialogTemplate {
    QString name;      // "D1" …, the dialog's objectName
    QStringList texts; // the static texts, in order
    bool hasEdit = false;
    QString editLabel;  // label in front of edit 101, may be empty
    QString cancelText; // text of button 2
    int icon = 1;       // I1, I2 or I4
};

// The template of dialog D1 … D4 (step 1 … 4).
DialogTemplate dialogTemplate(int step);

// One of the installer's dialogs: texts, optional edit 101, buttons
// 1 "&Weiter" (default, focused) and 2 "Abbruch". It ends with 1 or 2;
// Escape and closing the window count as "Abbruch".
class SetupDialog : public QDialog {
    Q_OBJECT
public:
    SetupDialog(const DialogTemplate& dialogTemplate, QWidget* parent);

    // Run when "&Weiter" is pressed; returns the result to end with, or 0
    // to stay open. Without it the dialog ends with 1.
    std::function<int()> onContinue;

    QLineEdit* edit() const { return edit_; }
    QPushButton* continueButton() const { return continueButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // "helv", height 12, set on every child control.
    static QFont controlFont();

    // While the work of "&Weiter" runs (the copy keeps the window painted
    // meanwhile), a close from the window manager is ignored: the dialog
    // must outlive that work, which ends it itself.
    void reject() override;

private:
    void continuePressed();

    bool working_ = false;

    QLineEdit* edit_ = nullptr;
    QPushButton* continueButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace setup::ui
