/*
 * Draws a list of entries as a grid and moves a highlight through it until a key chooses an entry
 * or leaves the menu. Menu keeps the layout and paints single entries, while chooseMenuItem owns
 * the selection and the key loop. All entries are drawn once; after that a move repaints just the
 * old and the new one. The result goes back through selection, with the way out in its high byte.
 */
#include "korvel/workbench/menu.h"

#include "korvel/textui/console.h"
#include "korvel/textui/key_codes.h"

#include <algorithm>
#include <cctype>

namespace korvel {

namespace {

// Entries count from 1 and run down a column before the next begins. The caller's vector is held
// by reference and must outlive the Menu.
class Menu {
public:
    // The clamped count keeps loops up to count() inside the vector. Rows round up: 30 entries in
    // 4 columns give (30 + 3) / 4 = 8.
    Menu(Console& console, int x0, int y0, int columnWidth, int columns, const std::vector<std::string>& entries,
         int count)
        : screen_(console.screen()), x0_(x0), y0_(y0), width_(columnWidth), columns_(std::max(columns, 1)),
          entries_(entries), count_(std::clamp(count, 0, static_cast<int>(entries.size()))),
          rows_((count_ + columns_ - 1) / columns_)
    {}

    int rows() const { return rows_; }
    int count() const { return count_; }

    void draw(int k, bool selected)
    {
        const std::string& entry = entries_[static_cast<std::size_t>(k - 1)];
        std::string text = entry.substr(0, std::min<std::size_t>(entry.size(), static_cast<std::size_t>(width_)));
        if (rows_ == 1) {
            // An odd blank goes to the right: 5 letters in a width of 10 get 2 before and 3 after.
            const int before = (width_ - static_cast<int>(text.size())) / 2;
            if (before > 0)
                text = std::string(static_cast<std::size_t>(before), ' ') + text +
                       std::string(static_cast<std::size_t>(width_ - before - static_cast<int>(text.size())), ' ');
        }
        const std::uint8_t saved = screen_.textAttr();
        screen_.setTextAttr(selected ? kAttrInverse : screen_.normalAttr());
        // With 8 rows, entry 10 gives 9 / 8 = 1 and 9 % 8 = 1: second column, second row.
        screen_.gotoXY(((k - 1) / rows_) * width_ + x0_, ((k - 1) % rows_) + y0_);
        screen_.write(text);
        screen_.setTextAttr(saved);
    }

    // The entry whose first letter is the key (the last such entry), or 0.
    int entryForLetter(std::uint8_t key) const
    {
        int found = 0;
        const int upper = std::toupper(key);
        for (int k = 1; k <= count_; ++k) {
            const std::string& entry = entries_[static_cast<std::size_t>(k - 1)];
            if (!entry.empty() && std::toupper(static_cast<unsigned char>(entry[0])) == upper) found = k;
        }
        return found;
    }

private:
    Screen& screen_;
    int x0_, y0_, width_, columns_;
    const std::vector<std::string>& entries_;
    int count_;
    int rows_;
};

} // namespace

void chooseMenuItem(Console& console, int x0, int y0, int columnWidth, int columns,
                    const std::vector<std::string>& entries, int count, int& selection, bool noWait)
{
    Menu menu(console, x0, y0, columnWidth, columns, entries, count);
    count = menu.count();
    if (count == 0) return;
    const int rows = menu.rows();
    Screen& screen = console.screen();
    screen.hideCursorForMenu();
    // An earlier result may be passed in again: 259 loses its exit flag and becomes 3, while 0
    // becomes 1.
    selection &= 0xFF;
    if (selection < 1 || selection > count) selection = 1;
    for (int k = 1; k <= count; ++k) menu.draw(k, k == selection);
    const bool singleColumn = columns == 1;
    const bool singleRow = columns == count;
    while (!noWait) {
        // No key can come any more (the terminal has gone): leave as Esc
        // leaves a pull-down; the bar, which ignores Esc, would wait for ever.
        if (console.keysRunDry()) {
            selection = 0;
            break;
        }
        const int old = selection;
        const std::uint8_t key = readKeyCode(console);
        bool done = false;
        switch (key) {
        case code::kCtrlS: // Left
            if (singleColumn) {
                // Sets kLeftOrUp in the high byte: entry 3 returns as 259.
                selection += 256;
                done = true;
            } else if (selection > rows) {
                selection -= rows;
            } else if (selection >= 2) {
                selection = (columns - 1) * rows + selection - 1;
            }
            break;
        case code::kCtrlD: // Right
            if (singleColumn) {
                selection += 512;
                // With 30 entries in 8 rows, 22 moves to 30, but 23 has no right neighbour and
                // stays. The last column continues in the first, one row lower: 26 becomes 26 - 24
                // + 1 = 3.
                done = true;
            } else if (selection <= count - rows) {
                selection += rows;
            } else if ((columns - 1) * rows < selection && selection < count) {
                selection = selection - (columns - 1) * rows + 1;
            }
            break;
        case code::kCtrlE: // Up
            if (singleRow) {
                selection += 256;
                done = true;
            } else if (selection >= 2) {
                --selection;
            }
            break;
        case code::kCtrlX: // Down
            if (singleRow) {
                selection += 512;
                done = true;
            } else if (selection < count) {
                ++selection;
            }
            break;
        case '?':
            selection += 32768;
            done = true;
            break;
        case code::kEsc:
            if (singleColumn) {
                selection = 0;
                done = true;
            }
            break;
        case code::kEnter: done = true; break;
        default:
            if (int k = menu.entryForLetter(key); k != 0) {
                selection = k;
                done = true;
            }
            break;
        }
        // Without the flags an exit by arrow or "?" leaves the highlight alone; after Esc this is
        // 0 and nothing is redrawn.
        const int now = menu_exit::entry(selection);
        if (now != old && now >= 1 && now <= count) {
            menu.draw(old, false);
            menu.draw(now, true);
        }
        if (done) break;
    }
    // Also reached with noWait, since the cursor was hidden before the loop.
    screen.restoreCursorAfterMenu();
}

} // namespace korvel
