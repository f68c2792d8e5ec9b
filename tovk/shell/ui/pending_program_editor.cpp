/*
 * Builds a small editor window and its menu and leaves the window hidden. The button and the
 * window's own closing both send kIdCancel through send_, so the receiver decides what happens to
 * the editor.
 */
#include "tovk/shell/ui/pending_program_editor.h"

#include "tovk/shell/ui/dialog_layer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace tovk {

PendingProgramEditor::PendingProgramEditor(QWidget* owner)
{
    dialog_ = new QDialog(owner);
    dialog_->setObjectName(QStringLiteral("NCTREE"));
    dialog_->setWindowTitle(QStringLiteral("Programm"));
    dialog_->setModal(false);
    auto* layout = new QVBoxLayout(dialog_);
    auto* list = new QListWidget(dialog_);
    list->setObjectName(QStringLiteral("1101"));
    list->addItems({QStringLiteral("PROGRAMM"), QStringLiteral("ENDE.")});
    list->setCurrentRow(1);
    layout->addWidget(list);
    auto* note = new QLabel(QStringLiteral("Der Programm-Editor ist in dieser Ausgabe noch nicht enthalten."),
                            dialog_);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new PictureButton(514, QStringLiteral("Schließen"), dialog_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // send_ is read at the click and not now, so setMainWindowCommands may come after
    // construction; until then a click does nothing. With dialog_ as context the connection ends
    // with the dialog.
    QObject::connect(close, &QPushButton::clicked, dialog_, [this] {
        if (send_)
            send_(kIdCancel);
    });
    // Closing the window hides the editor as "Schließen" does.
    QObject::connect(dialog_, &QDialog::rejected, dialog_, [this] {
        if (send_)
            send_(kIdCancel);
    });
    dialog_->resize(420, 360);

    // The menu has no parent, so the destructor has to delete it.
    auto* file = new QMenu(QStringLiteral("&Datei"));
    QAction* closeEntry = file->addAction(QStringLiteral("&Schließen"));
    closeEntry->setObjectName(QStringLiteral("2"));
    // The entry is not connected here; it only carries its command id for whoever shows the menu.
    closeEntry->setData(kIdCancel);
    menus_ = {file};
}

PendingProgramEditor::~PendingProgramEditor()
{
    // The owner may have deleted the dialog already; the QPointer is then null and the delete does
    // nothing.
    delete dialog_;
    for (QMenu* menu : menus_)
        delete menu;
}

QWidget* PendingProgramEditor::listing()
{
    return dialog_ ? dialog_->findChild<QListWidget*>(QStringLiteral("1101")) : nullptr;
}

} // namespace tovk
