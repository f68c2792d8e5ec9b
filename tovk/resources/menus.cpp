/*
 * Builds the menus from literal tables of ids and texts. buildMenu turns one table into a menu,
 * and the two functions after it only supply tables. No action is connected here, so a handler has
 * to tell entries apart by the id stored in each action.
 */
#include "tovk/resources/menus.h"

#include <QAction>
#include <QMenu>

namespace tovk::resources {

QMenu* buildMenu(const char* title, std::initializer_list<MenuEntry> entries)
{
    auto* menu = new QMenu(QString::fromUtf8(title));
    // "&Datei" gives the objectName "Datei"; both help menus come out as "?".
    menu->setObjectName(QString::fromUtf8(title).remove(QLatin1Char('&')));
    for (const MenuEntry& entry : entries) {
        // Id 0 leaves before the text is read, so separators can carry nullptr.
        if (entry.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setObjectName(QString::number(entry.id));
        action->setData(entry.id);
    }
    return menu;
}

MenuBarMenus buildMainMenu()
{
    MenuBarMenus menus;
    menus.left = {
        buildMenu("&Datei", {{109, "Messung ö&ffnen ..."}, {0, nullptr}, {108, "&Beenden"}}),
        buildMenu("&Funktionen", {{201, "&Eingänge - Ausgänge"},
                                  {202, "&Zeit-Schreiber"},
                                  {203, "&Koordinatenschreiber"},
                                  {204, "E&ingangs-Schreiber"},
                                  {0, nullptr},
                                  {301, "&Programm ..."}}),
        buildMenu("&Extras", {{901, "&Einstellungen ..."}, {0, nullptr}, {999, "&Info über..."}}),
    };
    menus.help =
        buildMenu("&?", {{13200, "&Index"}, {13201, "Hilfe zum &Menü"}, {0, nullptr}, {13202, "&Hilfe verwenden"}});
    return menus;
}

QMenu* buildEditorHelpMenu()
{
    return buildMenu("&?",
                     {{14200, "&Index"}, {14201, "Hilfe zum Programm"}, {0, nullptr}, {14202, "&Hilfe verwenden"}});
}

} // namespace tovk::resources
