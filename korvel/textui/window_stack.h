#pragma once

#include "korvel/textui/screen.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace korvel {

// One window of the stack: its frame corners in screen coordinates, the
// cursor saved while another window is current, and the cells it covers.
struct TextWindow {
    std::uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint8_t cursorX = 1, cursorY = 1;
    std::vector<Cell> saved; // row by row, (x2 - x1 + 1) * (y2 - y1 + 1) cells
    Rect frame() const { return {x1, y1, x2, y2}; }
    Rect inner() const { return {x1 + 1, y1 + 1, x2 - 1, y2 - 1}; }
};

// The overlapping framed windows of the workbench. Window 0 is the whole
// screen and is never closed; while current == top the screen shows the
// windows in opening order and each saved area holds what lies under it.
class WindowStack {
public:
    static constexpr int kMaxWindows = 255; // above window 0

    explicit WindowStack(Screen& screen);

    // Refused (nothing happens) for corners outside the screen, for a frame
    // without an inner area, and when 255 windows are open already.
    void openFramedWindow(int x1, int y1, int x2, int y2, std::string_view title);
    void openPlainWindow(int x1, int y1, int x2, int y2);
    void closeWindow();
    void selectWindow(int n);
    void activateWindow(int n);
    // Closes every window above 0, top first (the program's end).
    void closeAll();

    int top() const { return static_cast<int>(windows_.size()) - 1; }
    int current() const { return current_; }
    const TextWindow& window(int n) const { return windows_.at(n); }

private:
    void saveCursor();
    void enterWindow(int n); // region and cursor of window n
    void exchange(int n, std::vector<Cell>& work);

    Screen& screen_;
    std::vector<TextWindow> windows_;
    int current_ = 0;
    int raised_ = -1; // window shown above the others by activateWindow, -1: natural order
};

} // namespace korvel
