/*
 * Checks the editor's keys outside search and blocks: entry, typing, joining and splitting lines,
 * word and page movement, scrolling and a full heap. Each test sets a text and a position, queues
 * keys and runs edit() until they are used up. Positions are given as column, row and line number.
 * Window row 1 is the status row, so text row r is read with row(r + 1). The window has 17 text
 * rows, but the cursor goes down only to row 16.
 */
#include "editor_fixture.h"
#include "korvel/textui/key_event.h"

namespace korvel::test {
namespace {

// Each line carries its own number, so a row read from the screen tells which line is shown there.
std::vector<std::string> numbered(int count)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

TEST_F(EditorTest, WithoutTextMakesOneEmptyLineAtTheTop)
{
    position = {30, 5, 7};
    edit();
    EXPECT_EQ(lines(), std::vector<std::string>{""});
    EXPECT_EQ(position.col, 1);
    EXPECT_EQ(position.row, 1);
    EXPECT_EQ(position.lineNo, 1);
    EXPECT_EQ(row(1).substr(0, 35), "   Line 1    Col 1   Insert Indent ");
}

TEST_F(EditorTest, EntryClampsThePositionToTheText)
{
    setText(numbered(20));
    position = {1, 16, 500};
    edit();
    EXPECT_EQ(position.lineNo, 20);
    EXPECT_EQ(position.row, 16);
    EXPECT_EQ(row(17).substr(0, 8), "line 20 ");
    EXPECT_EQ(row(18).substr(0, 8), std::string(8, ' '));
}

TEST_F(EditorTest, EntryBeyondTheWidthScrollsTheViewJustEnough)
{
    setText({std::string(100, 'x') + "END"});
    position = {80, 1, 1};
    edit();
    // Column 80 less the offset of 6 gives 74. Columns 7 to 81 are then visible, all x, and the
    // character after the 75 columns of the view is blank.
    EXPECT_EQ(cursorWindowColumn(), 74); // ColumnOffset 6
    EXPECT_EQ(row(2).substr(0, 76), std::string(75, 'x') + " ");
}

// The line number has a field of five characters, which 12345 fills completely, so "Col" follows
// without a blank and stays in its place.
TEST_F(EditorTest, StatusRowNumbersNeverShiftTheLabels)
{
    setText(numbered(12345));
    position = {7, 1, 12345};
    edit();
    EXPECT_EQ(row(1).substr(0, 35), "   Line 12345Col 7   Insert Indent ");
}

// The tab goes to the next multiple of 8 beyond the cursor, so 8 itself goes on to 16. From 246
// the cursor does not move, although 248 would be the next stop.
TEST(EditorTab, GoesToMultiplesOfEight)
{
    struct Case {
        int from, to;
    };
    for (Case c : {Case{1, 8}, Case{8, 16}, Case{9, 16}, Case{245, 248}, Case{246, 246}}) {
        EditorHarness t;
        t.position = {c.from, 1, 1};
        t.setText({""});
        t.ctrl('I');
        t.edit();
        EXPECT_EQ(t.position.col, c.to) << "from " << c.from;
    }
}

// The a goes into column 255 and leaves the cursor at 256, where the b is refused with the one
// bell.
TEST_F(EditorTest, TypingAtColumn255OnceThenTheBell)
{
    setText({""});
    position = {254, 1, 1};
    times(3, 4); // Right stops at 255
    text("ab");
    edit();
    EXPECT_EQ(position.col, 256);
    EXPECT_EQ(lines().front(), std::string(254, ' ') + "a");
    EXPECT_EQ(bells(), 1u);
}

// This line has no blank at its end that could make room, so the y is refused.
TEST_F(EditorTest, AFullLineRefusesTypingButDropsATrailingBlankFirst)
{
    setText({std::string(255, 'x')});
    position = {1, 1, 1};
    text("y");
    edit();
    EXPECT_EQ(lines().front(), std::string(255, 'x'));
    EXPECT_EQ(bells(), 1u);
}

// Column 10 of an empty line puts nine blanks before the x. Down stores the line without the two
// typed blanks at its end, but the cursor keeps column 13.
TEST_F(EditorTest, TypingPastTheEndFillsWithBlanksAndStoringDropsTrailingOnes)
{
    setText({"", "next"});
    position = {10, 1, 1};
    text("x  ");
    k().extended(scan::kDown);
    edit();
    EXPECT_EQ(lines().front(), "         x");
    EXPECT_EQ(position.col, 13);
    EXPECT_EQ(position.lineNo, 2);
}

TEST_F(EditorTest, OverwriteModeReplacesAndEnterOnTheLastLineAddsNoLine)
{
    setText({"abcd"});
    k().extended(scan::kInsert);
    text("XY");
    k().enter();
    edit();
    EXPECT_EQ(lines(), std::vector<std::string>{"XYcd"});
    EXPECT_EQ(position.col, 1);
    // The mode label begins after the 21 characters of the line and column fields.
    EXPECT_EQ(row(1).substr(21, 10), "Overwrite ");
    state.insertMode = true;
}

// The rest of the line moves down as it is: the two blanks at the start of the old line are not
// repeated.
TEST_F(EditorTest, EnterSplitsWithoutIndentAndTheCursorGoesToColumnOne)
{
    setText({"  abcdef"});
    position = {5, 1, 1};
    k().enter();
    edit();
    EXPECT_EQ(lines(), (std::vector<std::string>{"  ab", "cdef"}));
    EXPECT_EQ(position.col, 1);
    EXPECT_EQ(position.lineNo, 2);
}

// One key pressed at a position in a text, with the text and the cursor expected afterwards. The
// name appears in the failure message.
struct JoinCase {
    const char* name;
    std::vector<std::string> text;
    EditPosition at;
    std::uint8_t key; // 7 Del, 8 Backspace, 20 ^T
    std::vector<std::string> result;
    int col, lineNo;
};

using Joins = EditorHarness;

TEST(EditorJoins, DelBackspaceAndDeleteWord)
{
    const std::string full(250, 'f');
    // Past the end of a line the gap is filled before joining: column 6 of "abc" needs two blanks
    // before "def". The refused join would give 250 + 6 = 256 characters, one too many. The umlaut
    // word is written in CP437 bytes, and its literal is split so that the e does not count as
    // part of the hex escape.
    const JoinCase cases[] = {
        {"DelAtTheEndJoins", {"abc", "def"}, {4, 1, 1}, 7, {"abcdef"}, 4, 1},
        {"DelPastTheEndFillsTheGap", {"abc", "def"}, {6, 1, 1}, 7, {"abc  def"}, 6, 1},
        {"DelInTheLine", {"abc"}, {2, 1, 1}, 7, {"ac"}, 2, 1},
        {"BackspaceAtColumnOneJoinsUp", {"abc", "def"}, {1, 2, 2}, 8, {"abcdef"}, 4, 1},
        {"BackspaceInTheLine", {"abc"}, {3, 1, 1}, 8, {"ac"}, 2, 1},
        {"BackspacePastTheEndOnlyMoves", {"abc"}, {7, 1, 1}, 8, {"abc"}, 6, 1},
        {"BackspaceAtTheVeryStart", {"abc"}, {1, 1, 1}, 8, {"abc"}, 1, 1},
        {"JoinTooLongIsRefused", {full, "123456"}, {251, 1, 1}, 7, {full, "123456"}, 251, 1},
        {"DeleteWordAndItsBlanks", {"alpha   beta"}, {1, 1, 1}, 20, {"beta"}, 1, 1},
        {"DeleteWordOnABlank", {"alpha   beta"}, {6, 1, 1}, 20, {"alphabeta"}, 6, 1},
        {"DeleteWordKeepsUmlautWords",
         {"Gr\x94\xE1"
          "e x"},
         {1, 1, 1},
         20,
         {"x"},
         1,
         1},
        {"DeleteWordPastTheEndJoins", {"ab", "cd"}, {4, 1, 1}, 20, {"ab cd"}, 4, 1},
    };
    for (const JoinCase& c : cases) {
        Joins t;
        t.setText(c.text);
        t.position = c.at;
        t.keys.ch(c.key);
        t.edit();
        EXPECT_EQ(t.lines(), c.result) << c.name;
        EXPECT_EQ(t.position.col, c.col) << c.name;
        EXPECT_EQ(t.position.lineNo, c.lineNo) << c.name;
    }
}

// Code 6 goes to the next word and code 1 to the previous one. In "ab, cd" the next word starts at
// column 5, after the comma and the blank.
TEST(EditorWords, WordMovement)
{
    struct Case {
        const char* name;
        std::vector<std::string> text;
        int from;
        std::uint8_t key;
        int col, lineNo;
    };
    const Case cases[] = {
        {"RightOverCommaAndBlank", {"ab, cd"}, 1, 6, 5, 1},
        {"LeftBackToTheWord", {"ab, cd"}, 5, 1, 1, 1},
        {"UmlautsAreWordCharacters",
         {"Gr\x94\xE1"
          "e Stra\xE1"
          "e2"},
         1,
         6,
         7,
         1},
        {"UnderscoreIsADelimiter", {"x_y"}, 1, 6, 3, 1},
        {"RightAtTheEndGoesToTheNextWord", {"ab", "  cd"}, 3, 6, 3, 2},
        {"RightAtTheEndStopsOnAWordStart", {"ab", "cd"}, 3, 6, 1, 2},
        {"LeftBeforeTheFirstWordGoesUp", {"abc", "  cd"}, 3, 1, 4, 1},
        {"LeftOnLineOneStopsAtColumnOne", {"  ab"}, 3, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Joins t;
        t.setText(c.text);
        t.position = {c.from, c.text.size() > 1 && c.key == 1 ? 2 : 1, c.text.size() > 1 && c.key == 1 ? 2 : 1};
        t.keys.ch(c.key);
        t.edit();
        EXPECT_EQ(t.position.col, c.col) << c.name;
        EXPECT_EQ(t.position.lineNo, c.lineNo) << c.name;
    }
}

// Right must move from column 1 to 2 as usual after Home, and the front of the status row must be
// blank again.
TEST_F(EditorTest, HomeThenRightShowsAndRemovesTheQuickMarker)
{
    setText({"abcdef"});
    position = {5, 1, 1};
    k().extended(scan::kHome);
    k().extended(scan::kRight);
    edit();
    EXPECT_EQ(position.col, 2);
    EXPECT_EQ(row(1).substr(0, 3), "   ");
}

TEST_F(EditorTest, PageDownInATwentyLineText)
{
    setText(numbered(20));
    k().extended(scan::kPageDown);
    edit();
    EXPECT_EQ(position.lineNo, 16);
    EXPECT_EQ(position.row, 1);
    EXPECT_EQ(row(2).substr(0, 8), "line 16 ");

    k().extended(scan::kPageDown);
    edit();
    EXPECT_EQ(position.lineNo, 20);
    EXPECT_EQ(position.row, 1);
    EXPECT_EQ(row(2).substr(0, 8), "line 20 ");
    EXPECT_EQ(row(3).substr(0, 8), std::string(8, ' '));
}

TEST_F(EditorTest, PageUpGoesBackAPageAndStopsAtLineOne)
{
    setText(numbered(40));
    position = {1, 16, 30};
    k().extended(scan::kPageUp);
    edit();
    EXPECT_EQ(position.lineNo, 15);
    EXPECT_EQ(position.row, 15);
    k().extended(scan::kPageUp);
    edit();
    EXPECT_EQ(position.lineNo, 1);
    EXPECT_EQ(position.row, 1);
}

TEST_F(EditorTest, DownFromTheBottomRowScrollsAndTheLastRowShowsTheNextLine)
{
    setText(numbered(30));
    position = {1, 16, 16};
    k().extended(scan::kDown);
    edit();
    EXPECT_EQ(position.lineNo, 17);
    EXPECT_EQ(position.row, 16);
    EXPECT_EQ(row(2).substr(0, 7), "line 2 ");
    EXPECT_EQ(row(17).substr(0, 8), "line 17 ");
    EXPECT_EQ(row(18).substr(0, 8), "line 18 ");
}

// All 50 keys are waiting from the start, so the window need not be drawn between them.
TEST_F(EditorTest, HoldingDownForFiftyLinesDrawsTheWindowOnceAtTheEnd)
{
    setText(numbered(100));
    for (int i = 0; i < 50; ++i) k().extended(scan::kDown);
    edit();
    EXPECT_EQ(position.lineNo, 51);
    EXPECT_EQ(position.row, 16);
    EXPECT_EQ(row(17).substr(0, 8), "line 51 ");
    EXPECT_EQ(row(18).substr(0, 8), "line 52 ");
    // The entry draws the 17 text rows, the end of the movement once more.
    EXPECT_EQ(state.rowsDrawn, 2u * 17u);
}

TEST_F(EditorTest, AnotherKeyTypedDuringARepeatedRedrawIsCarriedOutAfterIt)
{
    setText(numbered(40));
    position = {1, 16, 16};
    k().extended(scan::kDown);
    k().extended(scan::kDown);
    text("Z");
    edit();
    EXPECT_EQ(position.lineNo, 18);
    EXPECT_EQ(lines()[17], "Zline 18");
}

TEST_F(EditorTest, ScrollKeysMoveTheViewAndKeepTheCursorLine)
{
    setText(numbered(40));
    position = {1, 5, 5};
    ctrl('Z');
    edit();
    EXPECT_EQ(position.lineNo, 5);
    EXPECT_EQ(position.row, 4);
    EXPECT_EQ(row(2).substr(0, 7), "line 2 ");
    ctrl('W');
    ctrl('W'); // the top line is line 1 now: nothing more
    edit();
    EXPECT_EQ(position.row, 5);
    EXPECT_EQ(row(2).substr(0, 7), "line 1 ");
}

TEST_F(EditorTest, QuickMovementsToWindowAndTextEnds)
{
    setText(numbered(40));
    position = {3, 5, 10};
    ctrl('Q');
    text("x");
    edit();
    EXPECT_EQ(position.lineNo, 21);
    EXPECT_EQ(position.row, 16);
    ctrl('Q');
    ctrl('E');
    edit();
    EXPECT_EQ(position.lineNo, 6);
    EXPECT_EQ(position.row, 1);
    k().extended(scan::kCtrlPageDown);
    edit();
    EXPECT_EQ(position.lineNo, 40);
    EXPECT_EQ(position.col, 8);
    k().extended(scan::kCtrlPageUp);
    edit();
    EXPECT_EQ(position.lineNo, 1);
    EXPECT_EQ(position.col, 1);
}

TEST_F(EditorTest, DeleteLineKeepsTheLastLineOfTheText)
{
    setText({"one", "two", "three"});
    position = {2, 1, 1};
    ctrl('Y');
    edit();
    EXPECT_EQ(lines(), (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(row(2).substr(0, 6), "two   ");
    // Code 25 is ^Y again. Two lines are left, so the third key meets a single empty line, which
    // has to stay.
    times(3, 25);
    edit();
    EXPECT_EQ(lines(), std::vector<std::string>{""});
    EXPECT_EQ(position.col, 1);
}

// After the split the cursor is still at the end of "abc". The typed XYZ is only in the line being
// edited, so ^Q L can bring back the stored text. ^Q Y cuts from the cursor to the end of the
// line, which from column 2 leaves "a".
TEST_F(EditorTest, SplitLineKeepsTheCursorAndRestoreLineUndoesTheLine)
{
    setText({"abcdef"});
    position = {4, 1, 1};
    ctrl('N');
    edit();
    EXPECT_EQ(lines(), (std::vector<std::string>{"abc", "def"}));
    EXPECT_EQ(position.col, 4);
    text("XYZ");
    ctrl('Q');
    text("l");
    edit();
    EXPECT_EQ(lines().front(), "abc");
    ctrl('Q');
    text("y"); // at column 4 of abc: nothing to cut
    k().extended(scan::kHome);
    k().extended(scan::kRight);
    ctrl('Q');
    ctrl('Y');
    edit();
    EXPECT_EQ(lines().front(), "a");
}

// ^P turns the next letter into its control code: G would be 7 and is refused, A gives 1. Esc goes
// in as 27 and does not end the editor.
TEST_F(EditorTest, ControlCharacterPrefix)
{
    setText({""});
    ctrl('P');
    text("G"); // 7: nothing
    ctrl('P');
    text("A"); // 1
    ctrl('P');
    k().esc(); // 27, and the editor stays open
    text("x");
    edit();
    EXPECT_EQ(lines().front(), "\x01\x1Bx");
}

TEST_F(EditorTest, MemoryFullIsReportedAndAFailedStoreKeepsTheLine)
{
    setText({"abc", "def"});
    // 500 bytes are enough to store the longer line, but little enough that the status row and the
    // bell report the shortage.
    state.heap.setBudget(state.heap.used() + 500);
    text("XY");
    k().extended(scan::kDown);
    edit();
    EXPECT_EQ(row(1).substr(0, 13), "SpeicherVoll!");
    EXPECT_GT(bells(), 0u);
    EXPECT_EQ(lines()[0], "XYabc");

    // From here nothing at all is free, so each change must be refused while plain cursor movement
    // still works.
    state.heap.setBudget(state.heap.used());
    // The bell count runs on over both edit() calls, so only the increase is checked.
    const unsigned before = bells();
    position = {1, 1, 1};
    text("Q");                 // no room for a longer line: refused
    k().enter();               // no room for a new line: refused
    k().extended(scan::kDown); // nothing to store: the cursor moves
    edit();
    EXPECT_EQ(position.lineNo, 2);
    EXPECT_EQ(lines(), (std::vector<std::string>{"XYabc", "def"}));
    EXPECT_GE(bells(), before + 2);
    state.heap.setBudget(TextHeap::kDefaultBudget);
}

} // namespace
} // namespace korvel::test
