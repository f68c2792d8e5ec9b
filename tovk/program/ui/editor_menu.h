#pragma once

#include <QList>

class QAction;
class QMenu;

namespace tovk {

// Command ids of NCMENU and of the editor's buttons.
namespace editorcmd {
inline constexpr int kNew = 5101;
inline constexpr int kOpen = 5102;
inline constexpr int kSave = 5103;
inline constexpr int kPrint = 5105;
inline constexpr int kClose = 2;
inline constexpr int kDeleteLine = 5201;
inline constexpr int kUndo = 5202;
inline constexpr int kRedo = 5203;
inline constexpr int kChange = 5204;
inline constexpr int kCut = 5205;
inline constexpr int kCopy = 5206;
inline constexpr int kPaste = 5207;
inline constexpr int kRun = 5301;
inline constexpr int kInfo = 5302;
inline constexpr int kStepRun = 5303;
inline constexpr int kBreakpoint = 5304;
inline constexpr int kTimeline = 5305;
inline constexpr int kStartButton = 516;
inline constexpr int kCloseButton = 514;
inline constexpr int kHelp = 998;
} // namespace editorcmd

// The menus of NCMENU left of its "&?" menu: "&Datei", "&Bearbeiten",
// "&Programm". Every entry's objectName and data are its id. The menus
// have no parent; the caller owns them.
QList<QMenu*> buildEditorMenus();

// The entry `id` in `menus`, or nullptr.
QAction* menuEntry(const QList<QMenu*>& menus, int id);

} // namespace tovk
