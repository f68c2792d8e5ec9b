#pragma once

#include <QList>

#include <initializer_list>

class QMenu;

namespace tovk::resources {

// The menus of a menu bar: those on the left, and the "&?" menu that stands
// at its right end. Every entry is a QAction whose objectName and data are
// its command id.
struct MenuBarMenus {
    QList<QMenu*> left;
    QMenu* help = nullptr;
};

// One entry of a menu: its command id and text; id 0 is a separator.
struct MenuEntry {
    int id;
    const char* text;
};

// A menu titled `title` (UTF-8, with its '&'; the objectName is the title
// without it) holding `entries`. The menu has no parent.
QMenu* buildMenu(const char* title, std::initializer_list<MenuEntry> entries);

// MENU_1, the main window's menu bar. The menus have no parent; the caller
// owns them.
MenuBarMenus buildMainMenu();

// The "&?" menu of NCMENU, which the main window handles: 14200 "&Index",
// 14201 "Hilfe zum Programm", 14202 "&Hilfe verwenden".
QMenu* buildEditorHelpMenu();

} // namespace tovk::resources
