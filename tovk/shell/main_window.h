#pragma once

#include "tovk/resources/menus.h"
#include "tovk/shell/service_sequence.h"

#include <QMainWindow>
#include <QPointer>

class QLabel;

#include <functional>
#include <map>

namespace tovk {

class DeviceLink;
class ProgramEditorSlot;
class StartScreen;
struct ProgramSettings;

// Command ids of MENU_1 and of the NCMENU commands the main window handles.
namespace mainmenu {
inline constexpr int kExit = 108;
inline constexpr int kOpenMeasurement = 109; // a CSV of a recorder, through its opener
inline constexpr int kInputsOutputs = 201;
inline constexpr int kTimeRecorder = 202;
inline constexpr int kXyRecorder = 203;
inline constexpr int kInputLogger = 204;
inline constexpr int kProgram = 301;
inline constexpr int kSettings = 901;
inline constexpr int kAbout = 999;
inline constexpr int kHelpIndex = 13200;
inline constexpr int kHelpMenu = 13201;
inline constexpr int kHelpUsing = 13202;
inline constexpr int kEditorOk = 1;
inline constexpr int kEditorClose = 2;
inline constexpr int kEditorHelpIndex = 14200;
inline constexpr int kEditorHelpProgram = 14201;
inline constexpr int kEditorHelpUsing = 14202;
} // namespace mainmenu

// The main window "Tovik": start screen, MENU_1, the switch to the
// editor's menu NCMENU while the program editor is shown, and the link's
// status in the status bar (the window also reconnects a broken link).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Opens an instrument modally over the given parent.
    using Opener = std::function<void(QWidget* parent)>;

    MainWindow(ProgramSettings& settings, DeviceLink& link, ProgramEditorSlot& editor, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The instrument behind command 201 … 204. Until one is set, the entry
    // does the link check and nothing else.
    void setInstrumentOpener(int commandId, Opener opener);
    // How help topics are shown (default: the program's help window).
    void setHelp(std::function<void(int topic)> showHelp) { showHelp_ = std::move(showHelp); }

    // A menu command, as the menus and the editor send it.
    void command(int id);

    bool editorShown() const { return editorShown_; }
    // The menus now in the menu bar (MENU_1 or NCMENU).
    QList<QMenu*> menusInBar() const;

    // Brings the window, or the dialog open over it, to the front; a
    // second start of the program asks for this.
    void bringToFront();

    // The save-changes question; true when the program may end.
    bool mayClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void linkCheck();
    void runInstrument(int commandId);
    void runSettings();
    void runAbout();
    void help(int topic);
    void showEditor();
    void hideEditor();
    void putMenus(const QList<QMenu*>& left, QMenu* help);
    void connectMenu(QMenu* menu);
    void buildLinkStatus();
    void showLinkStatus();

    ProgramSettings& settings_;
    DeviceLink& link_;
    ProgramEditorSlot& editor_;
    StartScreen* startScreen_;
    resources::MenuBarMenus mainMenus_;
    QMenu* editorHelpMenu_;
    std::map<int, Opener> openers_;
    std::function<void(int)> showHelp_;
    ServiceSequence serviceSequence_;
    bool editorShown_ = false;
    QLabel* linkStatus_ = nullptr; // "linkStatus": the link's condition, always shown
};

} // namespace tovk
