/*
 * Builds the installer's dialogs from one class and a template per step. The caller takes a
 * template from dialogTemplate(), constructs a SetupDialog with it and sets onContinue before
 * showing it. "&Weiter" runs onContinue with working_ set and ends the dialog with the result
 * unless that is 0. The cancel button, Escape and closing the window meet in reject(), which ends
 * with 2 as long as no work is running. The result reaches the caller through QDialog::finished.
 */
#include "setup/ui/setup_dialog.h"

#include "setup/ui/setup_pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace setup::ui {

DialogTemplate dialogTemplate(int step)
{
    switch (step) {
    case 1:
        return {QStringLiteral("D1"),
                {QString::fromUtf8("Willkommen zum Setup!"),
                 QString::fromUtf8("Setup kopiert alle Dateien auf Ihre Festplatte in ein Verzeichnis und kann "
                                   "eine neue Programmgruppe anlegen.")},
                false,
                {},
                QStringLiteral("&Abbruch"),
                1};
    case 2:
        return {QStringLiteral("D2"),
                {QString::fromUtf8("Setup wird alle Dateien in das folgende Verzeichnis kopieren:")},
                true,
                QStringLiteral("Verzeichnis:"),
                QStringLiteral("Abbruch"),
                2};
    case 3:
        return {QStringLiteral("D3"),
                {QString::fromUtf8("Die Dateien befinden sich auf der Originaldiskette:")},
                true,
                {},
                QStringLiteral("Abbruch"),
                2};
    // Step 4, and whatever other number comes in, gets the group dialog.
    default:
        return {QStringLiteral("D4"),
                {QString::fromUtf8("Setup kann eine Programmgruppe einrichten")},
                true,
                QStringLiteral("Gruppe:"),
                QStringLiteral("Abbruch"),
                4};
    }
}

QFont SetupDialog::controlFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels does not change with the screen's resolution, which suits the fixed dialog
    // width.
    font.setPixelSize(12);
    return font;
}

SetupDialog::SetupDialog(const DialogTemplate& t, QWidget* parent) : QDialog(parent)
{
    setObjectName(t.name);
    setWindowTitle(QStringLiteral("Setup"));
    // Windows adds a "?" button to dialog title bars by default; there is no help behind it here.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    icon->setPixmap(dialogIcon(t.icon));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* content = new QVBoxLayout;
    content->setSpacing(8);
    for (const auto& text : t.texts) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        content->addWidget(label);
    }
    // Without an edit, edit_ stays null, so callers of edit() have to check it, as for D1.
    if (t.hasEdit) {
        edit_ = new QLineEdit(this);
        edit_->setObjectName("101");
        // This limit also cuts text set by the program, so a caller with a longer default has to
        // raise it first.
        edit_->setMaxLength(100);
        auto* row = new QHBoxLayout;
        // D3 has no label, and its edit takes the whole row.
        if (!t.editLabel.isEmpty()) {
            auto* label = new QLabel(t.editLabel, this);
            label->setBuddy(edit_);
            row->addWidget(label);
        }
        row->addWidget(edit_, 1);
        content->addLayout(row);
    }
    // The stretch takes up spare height and keeps texts and edit together at the top.
    content->addStretch(1);

    continueButton_ = new QPushButton(QStringLiteral("&Weiter"), this);
    continueButton_->setObjectName("1");
    // Return presses this button even while the cursor is in the edit.
    continueButton_->setDefault(true);
    cancelButton_ = new QPushButton(t.cancelText, this);
    cancelButton_->setObjectName("2");
    connect(continueButton_, &QPushButton::clicked, this, &SetupDialog::continuePressed);
    connect(cancelButton_, &QPushButton::clicked, this, &SetupDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(continueButton_);
    buttons->addWidget(cancelButton_);

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(icon);
    top->addLayout(content, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    const QFont font = controlFont();
    // Has to come after the last child is made: findChildren sees what exists now, and a widget
    // added later would keep the default font.
    for (QWidget* child : findChildren<QWidget*>()) child->setFont(font);
    // With the width fixed, the wrapped texts decide the height when the caller adjusts the size.
    setFixedWidth(400);
    continueButton_->setFocus();
}

void SetupDialog::reject()
{
    // QDialog sends Escape and the window's close button here too, so this one check covers them.
    if (!working_) done(2);
}

void SetupDialog::continuePressed()
{
    // onContinue may handle events, and a second press arriving meanwhile would start the same
    // work again.
    if (working_) return;
    working_ = true;
    // For example, D2 returns 0 for an unusable folder and stays open, while D3 returns 2 for a
    // failed copy and ends like a cancel.
    const int result = onContinue ? onContinue() : 1;
    // Cleared for result 0 as well, or the dialog left open could be neither continued nor
    // cancelled.
    working_ = false;
    if (result != 0) done(result);
}

} // namespace setup::ui
