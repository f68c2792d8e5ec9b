#include "korvel/textui/window_stack.h"

#include <utility>

namespace korvel {

namespace {

// Window 0: its frame lies just outside the screen, so its inner area is
// the whole screen.
TextWindow wholeScreen()
{
    TextWindow w;
    w.x1 = 0;
    w.y1 = 0;
    w.x2 = kScreenColumns + 1;
    w.y2 = kScreenRows + 1;
    return w;
}

std::uint8_t u8(int v)
{
    return static_cast<std::uint8_t>(v);
}

} // namespace

WindowStack::WindowStack(Screen& screen) : screen_(screen)
{
    windows_.push_back(wholeScreen());
}

void WindowStack::saveCursor()
{
    windows_[current_].cursorX = u8(screen_.whereX());
    windows_[current_].cursorY = u8(screen_.whereY());
}

void WindowStack::enterWindow(int n)
{
    const TextWindow& w = windows_[n];
    screen_.setRegion(w.inner());
    screen_.gotoXY(w.cursorX, w.cursorY);
}

void WindowStack::openFramedWindow(int x1, int y1, int x2, int y2, std::string_view title)
{
    if (x2 - x1 < 2 || y2 - y1 < 2 || x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows) return;
    if (top() >= kMaxWindows) return;
    screen_.normVideo();
    if (current_ != top() || raised_ >= 0) activateWindow(top());
    saveCursor();

    TextWindow w;
    w.x1 = u8(x1);
    w.y1 = u8(y1);
    w.x2 = u8(x2);
    w.y2 = u8(y2);
    w.saved = screen_.copyArea(w.frame());
    windows_.push_back(std::move(w));
    current_ = top();

    auto frame = [this](int x, int y, std::uint8_t ch) { screen_.putCell(x, y, Cell{ch, kAttrFrame}); };
    frame(x1, y1, 0xC9); // ╔
    frame(x2, y1, 0xBB); // ╗
    frame(x1, y2, 0xC8); // ╚
    frame(x2, y2, 0xBC); // ╝
    for (int x = x1 + 1; x < x2; ++x) {
        frame(x, y1, 0xCD); // ═
        frame(x, y2, 0xCD);
    }
    for (int y = y1 + 1; y < y2; ++y) {
        frame(x1, y, 0xBA); // ║
        frame(x2, y, 0xBA);
    }
    // Centred over the frame. Of a title wider than the frame only the part
    // over the frame is written: cells beyond it are not in the saved area
    // and would stay on the screen after the window closed.
    int length = static_cast<int>(title.size());
    int first = x1 + (x2 - x1 - length + 1) / 2;
    for (int j = 0; j < length; ++j)
        if (first + j >= x1 && first + j <= x2)
            frame(first + j, y1, static_cast<std::uint8_t>(title[static_cast<std::size_t>(j)]));

    screen_.setRegion(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    screen_.clear();
}

void WindowStack::openPlainWindow(int x1, int y1, int x2, int y2)
{
    openFramedWindow(x1, y1, x2, y2, {});
}

void WindowStack::closeWindow()
{
    if (top() == 0) return;
    if (current_ != top() || raised_ >= 0) activateWindow(top());
    const TextWindow& w = windows_.back();
    screen_.restoreArea(w.frame(), w.saved);
    windows_.pop_back();
    current_ = top();
    screen_.normVideo();
    enterWindow(current_);
}

void WindowStack::closeAll()
{
    while (top() > 0) closeWindow();
}

void WindowStack::selectWindow(int n)
{
    if (n < 0 || n > top()) return;
    screen_.normVideo();
    saveCursor();
    current_ = n;
    enterWindow(n);
}

// Swaps window n's saved area with the cells under its rectangle in `work`.
void WindowStack::exchange(int n, std::vector<Cell>& work)
{
    TextWindow& w = windows_[n];
    std::size_t i = 0;
    for (int y = w.y1; y <= w.y2; ++y)
        for (int x = w.x1; x <= w.x2; ++x)
            std::swap(work[static_cast<std::size_t>((y - 1) * kScreenColumns + (x - 1))], w.saved[i++]);
}

void WindowStack::activateWindow(int n)
{
    if (n < 0 || n > top()) return;
    saveCursor();
    screen_.normVideo();
    std::vector<Cell> work(screen_.cells().begin(), screen_.cells().end());
    const int t = top();

    // Undo an earlier activation: back to the natural order. The raised
    // window is tracked apart from the current one, so that a window chosen
    // with selectWindow in between does not get "undone" into the picture.
    if (raised_ == 0) {
        for (int k = 1; k <= t; ++k) exchange(k, work);
    } else if (raised_ > 0) {
        exchange(raised_, work);
        for (int k = t; k > raised_; --k) exchange(k, work);
        for (int k = raised_; k <= t; ++k) exchange(k, work);
    }

    // Raise window n.
    if (n == 0) {
        for (int k = t; k >= 1; --k) exchange(k, work);
    } else if (n != t) {
        for (int k = t; k >= n; --k) exchange(k, work);
        for (int k = n + 1; k <= t; ++k) exchange(k, work);
        exchange(n, work);
    }

    current_ = n;
    raised_ = n == t ? -1 : n;
    std::array<Cell, kScreenCells> cells;
    std::copy(work.begin(), work.end(), cells.begin());
    screen_.setCells(cells);
    enterWindow(n);
}

} // namespace korvel
