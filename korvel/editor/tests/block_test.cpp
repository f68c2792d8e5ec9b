/*
 * Drives the editor's block commands with scripted keys and checks the text, cursor, screen or
 * files afterwards. Each test queues a whole key script before it calls edit, which plays it.
 * Delete, move, copy and write take one Enter at the block's begin and one at its end; move and
 * copy take a third at the target, while write and read ask for a file name. The character at the
 * end column is outside the block. When the script runs out the editor sees Esc and closes.
 */
#include "editor_fixture.h"
#include "korvel/textui/key_event.h"

#include <sys/stat.h>

#include <filesystem>

namespace korvel::test {
namespace {

class BlockTest : public EditorTest {
protected:
    // The codes are control characters: 4 is Ctrl-D and 24 is Ctrl-X. Tests below also send 19
    // (Ctrl-S) to go left and 5 (Ctrl-E) to go up.
    void right(int n) { times(n, 4); }
    void down(int n) { times(n, 24); }
    void block(char command)
    {
        ctrl('K');
        text(std::string(1, command));
    }
};

TEST_F(BlockTest, DeleteASameLineBlock)
{
    setText({"abcdefgh"});
    position = {3, 1, 1};
    block('y');
    k().enter();
    // From column 3 to column 6: c, d and e go, f at the end column stays.
    right(3);
    k().enter();
    edit();
    EXPECT_EQ(lines().front(), "abfgh");
    EXPECT_EQ(position.col, 3);
    EXPECT_EQ(row(1).substr(0, 8), "   Line ");
}

TEST_F(BlockTest, EndBeforeBeginAndCtrlUChangeNothing)
{
    setText({"abcdefgh", "second"});
    position = {6, 1, 1};
    block('Y');
    k().enter();
    // Puts the end at column 3, before the begin at column 6, so there is nothing to delete.
    times(3, 19);
    k().enter();
    block('Y');
    k().enter();
    down(1);
    // Only the begin is set here; Ctrl-U gives up the marking.
    ctrl('U');
    edit();
    EXPECT_EQ(lines(), (std::vector<std::string>{"abcdefgh", "second"}));
}

TEST_F(BlockTest, EscGivesUpMarkingAndTheEditorStaysOpen)
{
    setText({"abcdefgh"});
    block('y');
    k().enter();
    right(3);
    k().esc();
    // The marking used up the Esc, so Q still reaches the text, at column 4 where the cursor had
    // gone.
    text("Q");
    edit();
    EXPECT_EQ(lines().front(), "abcQdefgh");
}

TEST_F(BlockTest, DeleteAcrossLinesJoinsTheRest)
{
    setText({"one two", "three", "four five", "six"});
    position = {5, 1, 1};
    block('Y');
    k().enter();
    down(2);
    k().enter(); // to column 5 of line 3
    edit();
    EXPECT_EQ(lines(), (std::vector<std::string>{"one  five", "six"}));
    EXPECT_EQ(position.lineNo, 1);
    EXPECT_EQ(position.col, 5);
}

TEST_F(BlockTest, MoveWithinTheSameLine)
{
    setText({"abcdefgh"});
    position = {3, 1, 1};
    block('v');
    k().enter();
    right(3);
    k().enter();
    // The end is at column 6, so two more steps reach column 8 and the block lands before h.
    right(2);
    k().enter();
    edit();
    EXPECT_EQ(lines().front(), "abfgcdeh");
}

// The block cde (columns 3 to 6) moved on its own line: a target inside
// it or right after its end leaves the line as it was.
TEST(BlockMove, SameLineTargets)
{
    struct Case {
        int target;
        const char* line;
    };
    // Targets are columns of the line before the move: 7 is g, so cde goes between f and g; 13 is
    // just past the 12 characters.
    for (const Case& c :
         {Case{1, "cdeabfghijkl"}, Case{3, "abcdefghijkl"}, Case{4, "abcdefghijkl"}, Case{5, "abcdefghijkl"},
          Case{6, "abcdefghijkl"}, Case{7, "abfcdeghijkl"}, Case{13, "abfghijklcde"}}) {
        SCOPED_TRACE(c.target);
        EditorHarness editor;
        editor.setText({"abcdefghijkl"});
        editor.position = {3, 1, 1};
        editor.ctrl('K');
        editor.text("v");
        editor.k().enter();
        editor.times(3, 4);
        editor.k().enter();
        // Home first, so that the steps count from column 1 and not from the block's end at column
        // 6.
        editor.k().extended(scan::kHome);
        editor.times(c.target - 1, 4);
        editor.k().enter();
        editor.edit();
        EXPECT_EQ(editor.lines().front(), c.line);
    }
}

TEST_F(BlockTest, MoveOntoItsOwnLinesIsRefused)
{
    setText({"l1", "l2", "l3", "l4", "l5"});
    block('V');
    k().enter();
    down(2);
    k().enter();
    times(1, 5);
    k().enter();
    edit();
    EXPECT_EQ(lines(), (std::vector<std::string>{"l1", "l2", "l3", "l4", "l5"}));
}

TEST_F(BlockTest, MoveBelowTheBlockKeepsTheCursorOnTheTargetLine)
{
    setText({"l1", "l2", "l3", "l4", "l5"});
    // Lines 1 and 2 and the first character of line 3 go before l5.
    block('V');
    k().enter();
    down(2);
    right(1);
    k().enter();
    down(2);
    times(1, 19);
    k().enter();
    edit();
    EXPECT_EQ(lines(), (std::vector<std::string>{"3", "l4", "l1", "l2", "ll5"}));
    EXPECT_EQ(position.lineNo, 3);
    EXPECT_EQ(position.col, 1);
    EXPECT_EQ(row(4).substr(0, 3), "l1 ");
}

TEST_F(BlockTest, CopyIntoALineIsCutAt255)
{
    setText({"abc", std::string(254, 'x')});
    block('c');
    k().enter();
    right(3);
    k().enter();
    down(1);
    // 3 + 254 characters make 257, so the last two x are dropped and the block stays whole.
    k().extended(scan::kHome);
    k().enter();
    edit();
    EXPECT_EQ(lines()[0], "abc");
    EXPECT_EQ(lines()[1], "abc" + std::string(252, 'x'));
}

// Memory for a third of the block: the copy is refused whole, the text
// stays as it was, and the editor says so.
TEST_F(BlockTest, ACopyThatDoesNotFitLeavesTheTextAndSaysSpeicherVoll)
{
    std::vector<std::string> text;
    for (int i = 0; i < 200; ++i) text.push_back(std::string(49, 'a' + i % 26));
    setText(text);
    // Set after the text is stored, so 4000 is left for the copy, while 150 lines of 49 characters
    // need 7350 for the characters alone.
    state.heap.setBudget(state.heap.used() + 4000);
    block('c');
    k().enter();
    down(150);
    k().enter();
    down(10);
    k().enter();
    edit();
    EXPECT_EQ(lines().size(), text.size());
    EXPECT_TRUE(lines() == text);
    EXPECT_EQ(row(1).substr(0, 13), "SpeicherVoll!");
    EXPECT_GE(bells(), 1u);
}

TEST_F(BlockTest, CopyOfSeveralLinesSplitsTheTargetLine)
{
    setText({"12345", "abc", "XY"});
    position = {3, 1, 1};
    block('C');
    k().enter();
    down(1);
    // Sends no key: the cursor keeps column 3 on the way down. On XY that is just past the end, so
    // 345 joins XY and ab begins a new line.
    right(0);
    k().enter();
    down(1);
    right(0);
    k().enter();
    edit();
    // From column 3 of line 1 to column 3 of line 2, copied to column 3 of line 3.
    EXPECT_EQ(lines(), (std::vector<std::string>{"12345", "abc", "XY345", "ab"}));
}

TEST(BlockFiles, WriteDeleteAndReadBackGiveTheTextAsBefore)
{
    struct Case {
        const char* name;
        int endDown;
        // The end column, not a number of steps; 0 means Home.
        int endRight;
    };
    // The block from column 5 of line 1 to column 6 of line 3, and to column 1 of line 3.
    for (Case c : {Case{"EndInALine", 2, 6}, Case{"EndAtColumnOne", 2, 0}}) {
        TempFolder folder;
        EditorHarness t;
        const std::vector<std::string> original{"one two", "three", "four five", "six"};
        t.setText(original);
        t.position = {5, 1, 1};
        auto mark = [&] {
            t.keys.enter();
            t.times(c.endDown, 24);
            if (c.endRight == 0) {
                t.keys.extended(scan::kHome);
            } else {
                // The walk starts in column 5, so column 6 is one step away.
                t.times(c.endRight - 5, 4);
            }
            t.keys.enter();
        };
        t.ctrl('K');
        t.text("w");
        mark();
        t.text(folder.path("BLOCK.KOR"));
        t.keys.enter();
        t.edit();
        EXPECT_EQ(t.lines(), original) << c.name;
        EXPECT_EQ(readBytes(folder.path("BLOCK.KOR")), c.endRight == 0 ? "two\r\nthree\r\n" : "two\r\nthree\r\nfour ")
            << c.name;

        t.position = {5, 1, 1};
        t.ctrl('K');
        t.text("y");
        mark();
        // The delete leaves the cursor at the block's begin, so the read can follow without moving
        // it.
        t.ctrl('K');
        t.text("r");
        t.text(folder.path("NONE.KOR"));
        t.keys.enter(); // asked again
        t.text(folder.path("BLOCK.KOR"));
        t.keys.enter();
        t.edit();
        EXPECT_EQ(t.lines(), original) << c.name;
        EXPECT_EQ(t.position.lineNo, 1) << c.name;
        EXPECT_EQ(t.position.col, 5) << c.name;
    }
}

TEST_F(BlockTest, WriteToAnUnwritablePlaceSaysSoAndKeepsTheText)
{
    setText({"abcdef"});
    block('w');
    k().enter();
    right(3);
    k().enter();
    text("/nonexistent-folder/x.kor");
    k().enter();
    k().esc(); // leaves the message
    // Typed at the block's end, column 4: the failed write has neither closed the editor nor moved
    // the cursor.
    text("Z");
    edit();
    EXPECT_EQ(lines().front(), "abcZdef");
}

TEST_F(BlockTest, WriteOverThePartlyLoadedFileIsRefused)
{
    TempFolder folder;
    const std::string big = folder.path("BIG.KOR");
    writeBytes(big, "abcdef and much more than the editor holds");
    // The text set next is just the start of this file, so writing the block there would leave abc
    // in place of the whole.
    state.partlyLoadedFile = big;
    setText({"abcdef"});
    block('w');
    k().enter();
    right(3);
    k().enter();
    text(big);
    k().enter();
    k().esc(); // leaves the message
    edit();
    EXPECT_EQ(readBytes(big), "abcdef and much more than the editor holds");
    // Another name is written.
    setText({"abcdef"});
    position = {1, 1, 1};
    block('w');
    k().enter();
    right(3);
    k().enter();
    text(folder.path("PART.KOR"));
    k().enter();
    edit();
    EXPECT_EQ(readBytes(folder.path("PART.KOR")), "abc");
}

TEST_F(BlockTest, ReadingAFifoSaysSoAtOnce)
{
    TempFolder folder;
    // Nobody writes to this FIFO, so a blocking open for reading would wait forever and the test
    // would hang.
    ASSERT_EQ(::mkfifo(folder.path("FIFO").c_str(), 0600), 0);
    setText({"abc"});
    block('r');
    text(folder.path("FIFO"));
    k().enter();
    edit();
    EXPECT_EQ(lines(), std::vector<std::string>{"abc"});
}

// A folder is no block file: the editor says so and asks again.
TEST_F(BlockTest, ReadingAFolderSaysSoAndAsksAgain)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.path("ordner"));
    writeBytes(folder.path("TEIL.KOR"), "xy");
    setText({"abc"});
    block('r');
    text(folder.path("ordner"));
    k().enter();
    // Esc leaves the message, and the next name goes to the prompt that is open again.
    k().esc();
    text(folder.path("TEIL.KOR"));
    k().enter();
    edit();
    EXPECT_EQ(lines(), std::vector<std::string>{"xyabc"});
}

TEST_F(BlockTest, FindAndRestoreLineDoNothingWhileMarking)
{
    setText({"abc", "abc"});
    block('y');
    // While a block is being marked this must not start a search, nor may the x end up in the
    // line.
    ctrl('Q');
    text("f");
    text("x");
    right(2);
    k().enter();
    ctrl('U');
    edit();
    EXPECT_EQ(lines(), (std::vector<std::string>{"abc", "abc"}));
    EXPECT_EQ(position.col, 3);
}

} // namespace
} // namespace korvel::test
