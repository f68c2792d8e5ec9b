#pragma once

#include <QObject>

class QAction;
class QKeyEvent;
class QMenuBar;

namespace tovk {

// The menus of one menu bar opened from the keyboard while another,
// non-modal window of the program has the keys: the program editor and
// the help window stand in windows of their own, but their menus are in
// the main window's bar. Alt with a menu's letter opens that menu, F10
// the first one (F10 also in the bar's own window). Installed on the
// application; a modal dialog or an open menu takes its keys as before.
class MenuKeys final : public QObject {
    Q_OBJECT
public:
    explicit MenuKeys(QMenuBar& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* menuFor(const QKeyEvent& key, bool inBarWindow) const;

    QMenuBar& bar_;
};

} // namespace tovk
