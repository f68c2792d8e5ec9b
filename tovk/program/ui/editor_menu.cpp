/*
 * Builds the editor's three menus from tables of command ids and German labels, and finds an entry
 * again by its id. The lookup relies on each action carrying its command id as its data, so ids
 * must stay unique across the menus.
 */
#include "tovk/program/ui/editor_menu.h"

#include "tovk/resources/menus.h"

#include <QAction>
#include <QMenu>

namespace tovk {

QList<QMenu*> buildEditorMenus()
{
    using namespace editorcmd;
    using resources::buildMenu;
    // A pair of 0 and nullptr stands for a separator. The text behind \t is what Qt shows in the
    // shortcut column; it binds no key by itself.
    return {
        buildMenu("&Datei", {{kNew, "&Neu"},
                             {kOpen, "&Öffnen ..."},
                             {kSave, "&Speichern ..."},
                             {0, nullptr},
                             {kPrint, "&Drucken"},
                             {0, nullptr},
                             {kClose, "&Schließen"}}),
        buildMenu("&Bearbeiten", {{kUndo, "&Rückgängig\tStrg+Z"},
                                  {kRedo, "&Wiederherstellen\tStrg+Y"},
                                  {0, nullptr},
                                  {kCut, "&Ausschneiden\tUmschalt+Entf"},
                                  {kCopy, "&Kopieren\tStrg+Einfg"},
                                  {kPaste, "&Einfügen\tUmschalt+Einfg"},
                                  {0, nullptr},
                                  {kDeleteLine, "&Zeile löschen\tEntf"},
                                  {kChange, "&Ändern\tRücktaste"}}),
        buildMenu("&Programm", {{kRun, "Prog&ramm Start"},
                                {kStepRun, "&Einzelschritt"},
                                {kBreakpoint, "&Haltepunkt ein/aus\tF9"},
                                {kTimeline, "&Ablauf ..."},
                                {0, nullptr},
                                {kInfo, "Programm &Info"}}),
    };
}

QAction* menuEntry(const QList<QMenu*>& menus, int id)
{
    // Only direct entries are searched, not submenus. Separators are passed over because data
    // without a number reads as 0; an unknown id gives nullptr.
    for (QMenu* menu : menus)
        for (QAction* action : menu->actions())
            if (action->data().toInt() == id && !action->isSeparator()) return action;
    return nullptr;
}

} // namespace tovk
