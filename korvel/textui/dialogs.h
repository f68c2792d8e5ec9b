#pragma once

#include "korvel/textui/file_entry.h"
#include "korvel/textui/key_event.h"
#include "korvel/textui/screen.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class Console;

// The dialog layer's box: always this rectangle, 8 rows of 64 columns inside.
inline constexpr Rect kDialogBox{8, 9, 73, 18};

// Single-line box with a centred title (left out when it does not fit); the
// output region becomes its inner area, cleared.
void drawSingleLineBox(Screen& screen, const Rect& box, std::string_view title);

// listChooser: shows the list in four columns, eight rows a page, and lets
// the user choose with the arrow keys, PgUp and PgDn. Returns the entry
// chosen with Enter, or nullopt after Esc or for an empty list; `key` is the
// last key read. With saveArea the box restores the cells under it itself.
std::optional<FileEntry> listChooser(Console& console, std::string_view title, const std::vector<FileEntry>& list,
                                     bool saveArea, KeyEvent& key);

// How an entry stands on the chooser's page: directories with a trailing
// separator, files with the base name padded to 8 before the extension.
std::string chooserText(const FileEntry& entry);

// fileSelectionBox: the mask is a pattern with an optional directory part
// ("*.kor", "kurs/*.kor"). Returns the full path of the chosen file, or an
// empty string after Esc or when nothing can be listed. Paths are native
// (UTF-8 on Linux); the working directory is left as it was.
std::string fileSelectionBox(Console& console, std::string_view mask);

// The chooser's list for one directory: its subdirectories (with ".."
// unless it is the root), then the files matching the pattern (case-
// insensitive), each group sorted by name. nullopt when it cannot be read.
std::optional<std::vector<FileEntry>> listDirectory(const std::string& directory, std::string_view pattern);

// DOS wildcard match, '*' and '?', ASCII letters compared without case;
// "*.*" matches every name.
bool matchesPattern(std::string_view name, std::string_view pattern);

} // namespace korvel
