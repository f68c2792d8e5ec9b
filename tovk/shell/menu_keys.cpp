/*
 * Watches key presses for the whole application and opens a menu of one bar when a key asks for
 * it. The filter first rules out popups, modal windows and a hidden bar, then menuFor picks the
 * menu from the key and the window it went to. A key without a menu goes on to its widget
 * untouched.
 */
#include "tovk/shell/menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace tovk {

MenuKeys::MenuKeys(QMenuBar& bar) : QObject(&bar), bar_(bar)
{
    qApp->installEventFilter(this);
}

bool MenuKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window->isModal() || !window->isVisible() || !bar_.isVisible()) return false;
    QAction* menu = menuFor(static_cast<const QKeyEvent&>(*event), window == bar_.window());
    if (!menu) return false;
    bar_.setActiveAction(menu);
    // As a menu opened from the keyboard in its own window: its first
    // entry is marked, so that Enter takes it.
    if (QMenu* opened = menu->menu())
        for (QAction* entry : opened->actions())
            if (!entry->isSeparator() && entry->isVisible() && entry->isEnabled()) {
                opened->setActiveAction(entry);
                break;
            }
    // The key is used up here; otherwise the focused widget would act on it too.
    return true;
}

QAction* MenuKeys::menuFor(const QKeyEvent& key, bool inBarWindow) const
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    QList<QAction*> menus;
    for (QAction* action : bar_.actions())
        if (action->menu() && action->isVisible() && action->isEnabled()) menus.append(action);
    // Taking the front of an empty list below would be undefined.
    if (menus.isEmpty()) return nullptr;
    if (key.key() == Qt::Key_F10 && modifiers == Qt::NoModifier) return menus.front();
    // In the bar's own window Qt opens the menus by their letters already.
    if (inBarWindow || !(modifiers & Qt::AltModifier) || (modifiers & (Qt::ControlModifier | Qt::MetaModifier)))
        return nullptr;
    for (QAction* action : menus) {
        const QKeySequence letter = QKeySequence::mnemonic(action->text());
        // The mnemonic of "&Datei" is Alt+D; key() drops the Alt, leaving D to compare with the
        // pressed key.
        if (!letter.isEmpty() && letter[0].key() == Qt::Key(key.key())) return action;
    }
    return nullptr;
}

} // namespace tovk
