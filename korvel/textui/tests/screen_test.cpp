/*
 * Writes to a screen held as cells and checks text, attributes and cursor afterwards. Two
 * coordinate systems meet here: putCell, cell and rowText count from the corner of the whole
 * screen, while gotoXY, whereX and whereY count from the corner of the current region, which also
 * bounds wrapping, scrolling and clearing.
 */
#include "korvel/textui/screen.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(Screen, StartsBlankInNormalAttribute)
{
    Screen s;
    EXPECT_EQ(s.cell(1, 1), (Cell{' ', kAttrNormal}));
    EXPECT_EQ(s.rowText(25), std::string(80, ' '));
}

TEST(Screen, OutputWrapsAndScrollsInsideTheRegion)
{
    Screen s;
    s.putCell(4, 3, Cell{'#', 0x1E}); // left of the region: must survive scrolling
    s.setRegion(5, 2, 8, 4);          // 4 columns, 3 rows
    s.setTextAttr(0x0F);
    s.write("abcdefghij");
    EXPECT_EQ(s.rowText(2, 5, 8), "abcd");
    EXPECT_EQ(s.rowText(3, 5, 8), "efgh");
    EXPECT_EQ(s.rowText(4, 5, 8), "ij  ");
    EXPECT_EQ(s.whereX(), 3);
    EXPECT_EQ(s.whereY(), 3);

    // "kl" fills the bottom row and scrolls; "mnop" fills the new bottom row
    // and, as in a DOS text window, writing its last cell scrolls at once.
    s.write("klmnop");
    // "kl" completes "ijkl" in the bottom row and scrolls it up; "mnop" does the same again, which
    // leaves a blank bottom row with the cursor on it.
    EXPECT_EQ(s.rowText(2, 5, 8), "ijkl");
    EXPECT_EQ(s.rowText(3, 5, 8), "mnop");
    EXPECT_EQ(s.rowText(4, 5, 8), "    ");
    EXPECT_EQ(s.whereY(), 3);
    EXPECT_EQ(s.cell(5, 3).attr, 0x0F);
    EXPECT_EQ(s.cell(4, 3), (Cell{'#', 0x1E}));
    EXPECT_EQ(s.rowText(1), std::string(80, ' '));
    EXPECT_EQ(s.rowText(5), std::string(80, ' '));
}

TEST(Screen, LineBreakAtBottomScrollsAndBlankRowTakesTextAttribute)
{
    Screen s;
    s.setRegion(1, 1, 10, 2);
    s.writeLine("one");
    s.writeLine("two");
    s.setTextAttr(0x70);
    // "two" was already scrolled to the top row by its own line break, so this text goes into the
    // bottom row and its break pushes "two" out.
    s.writeLine("three");
    EXPECT_EQ(s.rowText(1, 1, 10), "three     ");
    EXPECT_EQ(s.rowText(2, 1, 10), std::string(10, ' '));
    EXPECT_EQ(s.cell(1, 2).attr, 0x70);
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 2);
}

TEST(Screen, ControlCharactersAndGlyphs)
{
    Screen s;
    // Backspace only moves the cursor; the "b" disappears because "X" is written over it.
    s.write("ab\bX");
    EXPECT_EQ(s.rowText(1, 1, 3), "aX ");
    s.write("\rY");
    EXPECT_EQ(s.rowText(1, 1, 3), "YX ");
    s.write(std::string_view("\x07", 1));
    EXPECT_EQ(s.bellCount(), 1u);
    EXPECT_EQ(s.rowText(1, 1, 3), "YX "); // the bell writes nothing
    s.write(std::string_view("\x01\x1A", 2));
    EXPECT_EQ(s.cell(2, 1).ch, 0x01); // other control codes are glyphs
    EXPECT_EQ(s.cell(3, 1).ch, 0x1A);
    s.write(std::string_view("\n", 1)); // line feed keeps the column
    EXPECT_EQ(s.whereX(), 4);
    EXPECT_EQ(s.whereY(), 2);
}

TEST(Screen, ClearAndPositioningAreRelativeToTheRegion)
{
    Screen s;
    for (int x = 1; x <= 80; ++x) s.putCell(x, 10, Cell{'x', 0x07});
    s.setRegion(11, 10, 20, 12);
    s.gotoXY(5, 1);
    s.setTextAttr(0x70);
    s.clearToEndOfLine();
    // Region column 5 is screen column 15, so columns 15 to 20 are cleared and column 21, just
    // outside the region, keeps its mark.
    EXPECT_EQ(s.rowText(10, 10, 21), "xxxxx      x");
    EXPECT_EQ(s.cell(15, 10).attr, 0x70);
    s.gotoXY(11, 1); // outside the region: ignored
    EXPECT_EQ(s.whereX(), 5);
    EXPECT_EQ(s.cursorScreenX(), 15);
    s.clear();
    EXPECT_EQ(s.rowText(10, 10, 21), "x          x");
    EXPECT_EQ(s.whereX(), 1);
    s.setRegion(30, 5, 20, 6); // crossed corners: ignored
    EXPECT_EQ(s.region(), (Rect{11, 10, 20, 12}));
}

TEST(Screen, VideoAttributesAndCursorShape)
{
    Screen s(0x17);
    s.setTextAttr(0x70);
    s.highVideo();
    // High video adds 0x08 to the attribute and low video takes it away; normal video returns to
    // the value given to the constructor.
    EXPECT_EQ(s.textAttr(), 0x78);
    s.lowVideo();
    EXPECT_EQ(s.textAttr(), 0x70);
    s.normVideo();
    EXPECT_EQ(s.textAttr(), 0x17);

    EXPECT_TRUE(s.cursorShape().visible());
    s.setCursorShape(12, 13);
    s.hideCursorForMenu();
    EXPECT_EQ(s.cursorShape(), (CursorShape{15, 15}));
    EXPECT_FALSE(s.cursorShape().visible());
    s.restoreCursorAfterMenu();
    EXPECT_EQ(s.cursorShape(), (CursorShape{12, 13}));
    EXPECT_FALSE((CursorShape{0xFF, 12}).visible());
}

} // namespace
} // namespace korvel
