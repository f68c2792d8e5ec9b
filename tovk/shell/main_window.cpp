#include "tovk/shell/main_window.h"

#include "tovk/device/device_link.h"
#include "tovk/device/program_settings.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/dialogs/link_reconnector.h"
#include "tovk/dialogs/program_editor_slot.h"
#include "tovk/resources/dialog_templates.h"
#include "tovk/resources/pictures.h"
#include "tovk/shell/help_window.h"
#include "tovk/shell/menu_keys.h"
#include "tovk/shell/settings_dialog.h"
#include "tovk/shell/start_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

namespace tovk {

namespace {

// A menu bar style that puts the menus after a separator at the right end of
// the bar, as the help menu of a Windows menu bar stands.
class HelpMenuAtRightStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DrawMenuBarSeparator) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// OVERTREE: ends with 1 on OK, Cancel and close.
class AboutDialog final : public CommandDialog {
public:
    AboutDialog(const ProgramSettings& files, QWidget* parent) : CommandDialog(parent)
    {
        resources::buildOverTree(*this);
        // Which settings files are in use: the own one (beside the program,
        // or the user's), and the site's one that it overrides.
        const QString own = files.settingsFile.empty()
                                ? QStringLiteral("keine (weder HOME noch XDG_CONFIG_HOME ist gesetzt)")
                                : QString::fromStdString(files.settingsFile.string());
        auto* settings = new QLabel(QStringLiteral("Einstellungen: ") + own, this);
        settings->setObjectName(QStringLiteral("settingsFile"));
        auto* site = new QLabel(QStringLiteral("Einstellungen für alle (nur gelesen): ") +
                                    QString::fromStdString(files.siteSettingsFile.string()),
                                this);
        site->setObjectName(QStringLiteral("siteSettingsFile"));
        site->setVisible(!files.siteSettingsFile.empty());
        for (QLabel* label : {settings, site}) {
            label->setAlignment(Qt::AlignCenter);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->insertWidget(column->count() - 2, label);
        }
        auto* ok = control<QPushButton>(kIdOk);
        bindCommand(ok, kIdOk);
        ok->setDefault(true);
        ok->setFocus(Qt::OtherFocusReason);
    }

protected:
    void onCommand(int id) override
    {
        if (id == kIdOk || id == kIdCancel) done(kIdOk);
    }
};

} // namespace

MainWindow::MainWindow(ProgramSettings& settings, DeviceLink& link, ProgramEditorSlot& editor, QWidget* parent)
    : QMainWindow(parent), settings_(settings), link_(link), editor_(editor), startScreen_(new StartScreen(this)),
      mainMenus_(resources::buildMainMenu()), editorHelpMenu_(resources::buildEditorHelpMenu()),
      showHelp_(showHelpTopic)
{
    setObjectName(QStringLiteral("Tovik"));
    setWindowTitle(QStringLiteral("Tovik"));
    setWindowIcon(resources::programIcon());
    setCentralWidget(startScreen_);
    setFocusPolicy(Qt::StrongFocus);
    // "&?" stands at the right end of the same bar, so that the arrow keys
    // reach it from the other menus.
    // The style outlives the bar: both are children of this window, the
    // style made after the bar, so it is deleted after it.
    QMenuBar* bar = menuBar();
    auto* barStyle = new HelpMenuAtRightStyle(QStyleFactory::create(QApplication::style()->name()));
    barStyle->setParent(this);
    bar->setStyle(barStyle);

    QList<QMenu*> ownMenus = mainMenus_.left;
    ownMenus << mainMenus_.help << editorHelpMenu_;
    for (QMenu* menu : ownMenus) {
        menu->setParent(this, menu->windowFlags());
        connectMenu(menu);
    }
    for (QMenu* menu : editor_.editorMenus()) {
        connectMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this] {
            if (editorShown_) editor_.updateMenuStates();
        });
    }
    editor_.setMainWindowCommands([this](int id) { command(id); });
    putMenus(mainMenus_.left, mainMenus_.help);
    buildLinkStatus();
    new MenuKeys(*bar);
    // The editor opens inside the screen and below this window's menu bar,
    // which it uses.
    if (QWidget* window = editor_.editorWindow())
        keepInsideScreen(*window, [bar] { return bar->mapToGlobal(QPoint(0, bar->height())).y(); });
}

// The link's condition at all times, in the status bar: a reading of 0 V
// must never be taken for a measurement when the cable is out.
void MainWindow::buildLinkStatus()
{
    linkStatus_ = new QLabel(this);
    linkStatus_->setObjectName(QStringLiteral("linkStatus"));
    statusBar()->addWidget(linkStatus_, 1);
    statusBar()->setSizeGripEnabled(false);
    auto* reconnector = new LinkReconnector(link_, this);
    connect(reconnector, &LinkReconnector::conditionChanged, this, &MainWindow::showLinkStatus);
    showLinkStatus();
}

void MainWindow::showLinkStatus()
{
    linkStatus_->setText(QString::fromStdString(link_.statusText()));
    const LinkCondition condition = link_.condition();
    const bool fault =
        condition == LinkCondition::Broken || condition == LinkCondition::NotAnswering || link_.simulationIsFallback();
    linkStatus_->setStyleSheet(fault ? QStringLiteral("color: #b00000; font-weight: bold;") : QString());
}

MainWindow::~MainWindow()
{
    // The editor's menus belong to the editor: the bar lets go of them.
    menuBar()->clear();
}

void MainWindow::connectMenu(QMenu* menu)
{
    connect(menu, &QMenu::triggered, this, [this](QAction* action) { command(action->data().toInt()); });
}

void MainWindow::putMenus(const QList<QMenu*>& left, QMenu* help)
{
    menuBar()->clear();
    for (QMenu* menu : left) menuBar()->addMenu(menu);
    menuBar()->addSeparator();
    menuBar()->addMenu(help);
}

QList<QMenu*> MainWindow::menusInBar() const
{
    QList<QMenu*> menus;
    for (QAction* action : menuBar()->actions())
        if (action->menu()) menus.append(action->menu());
    return menus;
}

void MainWindow::setInstrumentOpener(int commandId, Opener opener)
{
    openers_[commandId] = std::move(opener);
}

void MainWindow::command(int id)
{
    using namespace mainmenu;
    switch (id) {
    case kExit: close(); break;
    case kInputsOutputs:
    case kTimeRecorder:
    case kXyRecorder:
    case kInputLogger: runInstrument(id); break;
    case kOpenMeasurement:
        // A file to look at: no link check first.
        if (const auto opener = openers_.find(id); opener != openers_.end() && opener->second) opener->second(this);
        break;
    case kProgram:
        linkCheck();
        showEditor();
        break;
    case kSettings: runSettings(); break;
    case kAbout: runAbout(); break;
    case kHelpIndex:
    case kEditorHelpIndex: help(0); break;
    case kHelpMenu: help(100); break;
    case kEditorHelpProgram: help(500); break;
    case kHelpUsing:
    case kEditorHelpUsing: help(kHelpOnHelp); break;
    case kEditorOk:
    case kEditorClose: hideEditor(); break;
    default:
        // Everything else belongs to the editor, and only while it is shown.
        if (editorShown_) editor_.command(id);
        break;
    }
}

void MainWindow::linkCheck()
{
    if (readInitKey(settings_) != 0) link_.checkDeviceLink();
}

void MainWindow::runInstrument(int commandId)
{
    linkCheck();
    const auto opener = openers_.find(commandId);
    if (opener != openers_.end() && opener->second) opener->second(this);
    setFocus(Qt::OtherFocusReason);
}

void MainWindow::runSettings()
{
    SettingsDialog dialog(settings_, link_, showHelp_, this);
    runModalDialog(dialog, this);
}

void MainWindow::runAbout()
{
    AboutDialog dialog(settings_, this);
    runModalDialog(dialog, this);
}

void MainWindow::help(int topic)
{
    if (showHelp_) showHelp_(topic);
}

void MainWindow::showEditor()
{
    QWidget* window = editor_.editorWindow();
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
    editorShown_ = true;
    if (QWidget* listing = editor_.listing()) listing->setFocus(Qt::OtherFocusReason);
    putMenus(editor_.editorMenus(), editorHelpMenu_);
}

void MainWindow::hideEditor()
{
    if (QWidget* window = editor_.editorWindow()) window->hide();
    editorShown_ = false;
    putMenus(mainMenus_.left, mainMenus_.help);
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

bool MainWindow::mayClose()
{
    return editor_.askSaveChanges() == 0;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // The help window and the hidden editor must not keep the program alive.
    QCoreApplication::quit();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty()) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    for (QChar c : text) {
        if (serviceSequence_.feed(c.unicode())) {
            settings_.cardOptionHidden = !settings_.cardOptionHidden;
            update();
            startScreen_->update();
        }
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !editorShown_) return;
    // Pass the focus on to the editor once the click that activated this
    // window is over, unless it opened a menu or another window (a dialog
    // opened meanwhile) has become active.
    QTimer::singleShot(0, this, [this] {
        QWidget* window = editor_.editorWindow();
        if (editorShown_ && window && isActiveWindow() && !QApplication::activePopupWidget()) window->activateWindow();
    });
}

void MainWindow::bringToFront()
{
    if (isMinimized()) showMaximized();
    QWidget* front = QApplication::activeModalWidget();
    if (!front && editorShown_) front = editor_.editorWindow();
    if (!front) front = this;
    front->raise();
    front->activateWindow();
}

} // namespace tovk
