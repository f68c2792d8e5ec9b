#pragma once

#include <QList>

#include <functional>

class QMenu;
class QWidget;

namespace tovk {

// What the main window needs of the program editor NCTREE: the window it
// shows and hides, the listing it focuses, the menus NCMENU puts in the menu
// bar, the commands it forwards, the menu states it asks for, and the
// save-changes question asked before the program ends.
class ProgramEditorSlot {
public:
    virtual ~ProgramEditorSlot() = default;

    // The editor dialog; created hidden, shown and hidden by the main window.
    virtual QWidget* editorWindow() = 0;
    // Control 1101, the listing.
    virtual QWidget* listing() = 0;
    // The menus of NCMENU left of its "&?" menu (the main window adds that).
    virtual QList<QMenu*> editorMenus() = 0;
    // A command of NCMENU that the main window does not handle itself.
    virtual void command(int id) = 0;
    // Before one of the editor menus opens: gray or enable its entries.
    virtual void updateMenuStates() = 0;
    // 0: go on (nothing to save, saved, or dropped); 1: the user cancelled.
    virtual int askSaveChanges() = 0;
    // Where the editor sends the commands the main window handles (2 and the
    // picture button 514 hide the editor).
    virtual void setMainWindowCommands(std::function<void(int id)> send) = 0;
};

} // namespace tovk
