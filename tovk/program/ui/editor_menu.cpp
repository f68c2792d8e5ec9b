#include "tovk/program/ui/editor_menu.h"

#include <QAction>
#include <QMenu>

#include <initializer_list>

namespace tovk {

namespace {

struct Entry {
    int id; // 0: separator
    const char* text;
};

QMenu* buildMenu(const char* title, std::initializer_list<Entry> entries)
{
    auto* menu = new QMenu(QString::fromUtf8(title));
    menu->setObjectName(QString::fromUtf8(title).remove(QLatin1Char('&')));
    for (const Entry& entry : entries) {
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

} // namespace

QList<QMenu*> buildEditorMenus()
{
    using namespace editorcmd;
    return {
        buildMenu("&Datei", {{kNew, "&Neu"},
                             {kOpen, "&Öffnen ..."},
                             {kSave, "&Speichern ..."},
                             {0, nullptr},
                             {kPrint, "&Drucken"},
                             {0, nullptr},
                             {kClose, "&Schließen"}}),
        buildMenu("&Bearbeiten", {{kCut, "&Ausschneiden\tUmschalt+Entf"},
                                  {kCopy, "&Kopieren\tStrg+Einfg"},
                                  {kPaste, "&Einfügen\tUmschalt+Einfg"},
                                  {0, nullptr},
                                  {kDeleteLine, "&Zeile löschen\tEntf"},
                                  {kChange, "&Ändern\tRücktaste"}}),
        buildMenu("&Programm", {{kRun, "Prog&ramm Start"}, {kInfo, "Programm &Info"}}),
    };
}

QAction* menuEntry(const QList<QMenu*>& menus, int id)
{
    for (QMenu* menu : menus)
        for (QAction* action : menu->actions())
            if (action->data().toInt() == id && !action->isSeparator())
                return action;
    return nullptr;
}

} // namespace tovk
