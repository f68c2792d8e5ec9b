#pragma once

#include <string>
#include <vector>

namespace korvel {

class Console;

// High bytes chooseMenuItem adds to the selection when it returns for a
// key that leaves the menu: Left or Up, Right or Down, and "?".
namespace menu_exit {
inline constexpr int kLeftOrUp = 1;
inline constexpr int kRightOrDown = 2;
inline constexpr int kHelp = 128;
inline int of(int selection)
{
    return (selection >> 8) & 0xFF;
}
inline int entry(int selection)
{
    return selection & 0xFF;
}
} // namespace menu_exit

// chooseMenuItem: shows `count` entries in `columns` columns of
// `columnWidth` inside the current window, from (x0, y0), and lets the user
// choose. `selection` is the entry (from 1) on entry and on return, with
// the exit flags in its high byte; 0 after Esc in a pull-down, and when no
// key can come any more. With noWait the entries are only drawn.
void chooseMenuItem(Console& console, int x0, int y0, int columnWidth, int columns,
                    const std::vector<std::string>& entries, int count, int& selection, bool noWait);

} // namespace korvel
