#pragma once

#include <QList>

class QMenu;

namespace tovk::resources {

// The menus of a menu bar: those on the left, and the "&?" menu that stands
// at its right end. Every entry is a QAction whose objectName and data are
// its command id.
struct MenuBarMenus {
    QList<QMenu*> left;
    QMenu* help = nullptr;
};

// MENU_1, the main window's menu bar. The menus have no parent; the caller
// owns them.
MenuBarMenus buildMainMenu();

// The "&?" menu of NCMENU, which the main window handles: 14200 "&Index",
// 14201 "Hilfe zum Programm", 14202 "&Hilfe verwenden".
QMenu* buildEditorHelpMenu();

} // namespace tovk::resources
