#pragma once

#include "tovk/shell/ui/program_editor_slot.h"

#include <QDialog>
#include <QPointer>

class QListWidget;

namespace tovk {

// Stands in for the program editor until the editor window exists: a hidden
// "Programm" window with an empty program, a menu "&Datei" with
// "&Schließen", nothing to save.
class PendingProgramEditor final : public ProgramEditorSlot {
public:
    explicit PendingProgramEditor(QWidget* owner);
    ~PendingProgramEditor() override;

    QWidget* editorWindow() override { return dialog_; }
    QWidget* listing() override;
    QList<QMenu*> editorMenus() override { return menus_; }
    void command(int) override {}
    void updateMenuStates() override {}
    int askSaveChanges() override { return 0; }
    void setMainWindowCommands(std::function<void(int id)> send) override
    {
        send_ = std::move(send);
    }

private:
    QPointer<QDialog> dialog_;
    QList<QMenu*> menus_;
    std::function<void(int)> send_;
};

} // namespace tovk
