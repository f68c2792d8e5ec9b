/*
 * Keeps the 80 x 25 cells and changes them either by screen coordinates, checked against the
 * screen's edges, or through the output region and its cursor. Text output stores a cell at the
 * cursor, advances it and scrolls the region when a line feed comes on its bottom row. Changes to
 * cells or cursor raise the revision count. The region stays on the screen and the cursor inside
 * the region, because at() indexes without a check and relies on both.
 */
#include "korvel/textui/screen.h"

#include <algorithm>

namespace korvel {

namespace {
bool onScreen(int x, int y)
{
    return x >= 1 && x <= kScreenColumns && y >= 1 && y <= kScreenRows;
}
} // namespace

Screen::Screen(std::uint8_t normalAttr) : normalAttr_(normalAttr), textAttr_(normalAttr)
{
    cells_.fill(Cell{' ', normalAttr});
}

Cell Screen::cell(int x, int y) const
{
    if (!onScreen(x, y)) return Cell{' ', normalAttr_};
    return cells_[(y - 1) * kScreenColumns + (x - 1)];
}

void Screen::putCell(int x, int y, Cell c)
{
    if (!onScreen(x, y)) return;
    at(x, y) = c;
    ++revision_;
}

std::vector<Cell> Screen::copyArea(const Rect& area) const
{
    std::vector<Cell> copy;
    copy.reserve(static_cast<std::size_t>((area.x2 - area.x1 + 1) * (area.y2 - area.y1 + 1)));
    for (int y = area.y1; y <= area.y2; ++y)
        for (int x = area.x1; x <= area.x2; ++x) copy.push_back(cell(x, y));
    return copy;
}

void Screen::restoreArea(const Rect& area, const std::vector<Cell>& saved)
{
    std::size_t i = 0;
    // Reads `saved` in the row by row order of copyArea, so it must hold a cell for every position
    // of the same area, even those off the screen.
    for (int y = area.y1; y <= area.y2; ++y)
        for (int x = area.x1; x <= area.x2; ++x) putCell(x, y, saved[i++]);
}

void Screen::setCells(const std::array<Cell, kScreenCells>& cells)
{
    cells_ = cells;
    ++revision_;
}

std::string Screen::rowText(int y, int x1, int x2) const
{
    std::string text;
    for (int x = std::max(x1, 1); x <= std::min(x2, kScreenColumns); ++x)
        text.push_back(static_cast<char>(cell(x, y).ch));
    return text;
}

void Screen::setRegion(int x1, int y1, int x2, int y2)
{
    // A bad corner rejects the whole call: the old region and cursor stay.
    if (!onScreen(x1, y1) || !onScreen(x2, y2) || x1 > x2 || y1 > y2) return;
    region_ = {x1, y1, x2, y2};
    cursorX_ = 1;
    cursorY_ = 1;
    ++revision_;
}

void Screen::gotoXY(int x, int y)
{
    if (x < 1 || y < 1 || x > region_.width() || y > region_.height()) return;
    cursorX_ = x;
    cursorY_ = y;
    ++revision_;
}

void Screen::write(std::uint8_t ch)
{
    switch (ch) {
    // Returns early because ringBell() counts the revision itself.
    case 7: ringBell(); return;
    case 8:
        if (cursorX_ > 1) --cursorX_;
        break;
    case 10: lineFeed(); break;
    case 13: cursorX_ = 1; break;
    default:
        at(cursorScreenX(), cursorScreenY()) = Cell{ch, textAttr_};
        // The wrap comes right after the last column is filled, not before the next character: in
        // the full region, a character at (80, 25) scrolls at once and leaves the cursor at (1,
        // 25).
        if (++cursorX_ > region_.width()) {
            cursorX_ = 1;
            lineFeed();
        }
        break;
    }
    ++revision_;
}

void Screen::write(std::string_view bytes)
{
    for (char c : bytes) write(static_cast<std::uint8_t>(c));
}

void Screen::writeLine(std::string_view bytes)
{
    write(bytes);
    lineBreak();
}

void Screen::lineBreak()
{
    write(13);
    write(10);
}

void Screen::lineFeed()
{
    if (cursorY_ < region_.height())
        ++cursorY_;
    else
        scrollRegionUp();
}

void Screen::scrollRegionUp()
{
    // Goes from top to bottom so that each row is copied up before it is overwritten.
    for (int y = region_.y1; y < region_.y2; ++y)
        for (int x = region_.x1; x <= region_.x2; ++x) at(x, y) = at(x, y + 1);
    for (int x = region_.x1; x <= region_.x2; ++x) at(x, region_.y2) = Cell{' ', textAttr_};
}

void Screen::clear()
{
    for (int y = region_.y1; y <= region_.y2; ++y)
        for (int x = region_.x1; x <= region_.x2; ++x) at(x, y) = Cell{' ', textAttr_};
    cursorX_ = 1;
    cursorY_ = 1;
    ++revision_;
}

void Screen::putText(int x, int y, std::string_view bytes)
{
    if (y < 1 || y > region_.height() || x < 1) return;
    for (char c : bytes) {
        if (x > region_.width()) break;
        // Region to screen coordinates: with x1 = 10, column 1 lands in screen column 10.
        at(region_.x1 + x - 1, region_.y1 + y - 1) = Cell{static_cast<std::uint8_t>(c), textAttr_};
        ++x;
    }
    ++revision_;
}

void Screen::clearToEndOfLine()
{
    for (int x = cursorScreenX(); x <= region_.x2; ++x) at(x, cursorScreenY()) = Cell{' ', textAttr_};
    ++revision_;
}

void Screen::hideCursorForMenu()
{
    // Holds one shape only; hiding twice without a restore between would save 15..15.
    shapeBeforeMenu_ = cursorShape_;
    setCursorShape(15, 15);
}

void Screen::restoreCursorAfterMenu()
{
    setCursorShape(shapeBeforeMenu_.start, shapeBeforeMenu_.end);
}

} // namespace korvel
