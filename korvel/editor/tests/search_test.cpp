/*
 * Drives find and replace from the keyboard: ^Q F and ^Q A with their prompts, and ^L, which
 * repeats the last of them without prompts. Search text and options stay in the editor state
 * between edit() calls, so a test can search, check the cursor and go on. Forward searches leave
 * the cursor behind a match, backward ones on its start.
 */
#include "editor_fixture.h"
#include "korvel/textui/key_event.h"

namespace korvel::test {
namespace {

class SearchTest : public EditorTest {
protected:
    // ^Q F with the text and options, each ended with Enter.
    void find(const std::string& what, const std::string& options = "")
    {
        ctrl('Q');
        text("f");
        text(what);
        k().enter();
        text(options);
        k().enter();
    }
    void replace(const std::string& what, const std::string& by, const std::string& options)
    {
        ctrl('Q');
        text("a");
        text(what);
        k().enter();
        text(by);
        k().enter();
        text(options);
        k().enter();
    }
};

TEST_F(SearchTest, ForwardFindLeavesTheCursorAfterEachMatch)
{
    setText({"abab", "xxab"});
    find("ab");
    edit();
    EXPECT_EQ(position.col, 3);
    ctrl('L');
    edit();
    EXPECT_EQ(position.col, 5);
    ctrl('L');
    edit();
    EXPECT_EQ(position.lineNo, 2);
    EXPECT_EQ(position.col, 5);
    EXPECT_EQ(row(1).substr(0, 8), "   Line ") << "the status row is back";
}

TEST_F(SearchTest, BackwardFindStopsOnEachMatch)
{
    setText({"abab"});
    position = {5, 1, 1};
    find("ab", "b");
    edit();
    EXPECT_EQ(position.col, 3);
    ctrl('L');
    edit();
    EXPECT_EQ(position.col, 1);
}

TEST_F(SearchTest, WholeWordsSkipPartsOfWords)
{
    setText({"abc xab", "ab, (ab) ab."});
    find("ab", "W");
    edit();
    EXPECT_EQ(position.lineNo, 2);
    EXPECT_EQ(position.col, 3);
    ctrl('L');
    edit();
    EXPECT_EQ(position.col, 8);
    ctrl('L');
    edit();
    EXPECT_EQ(position.col, 12);
}

// The bytes are CP437: 84 hex is ä and 8E hex is Ä. The first search fails, so an Esc is needed to
// leave the message.
TEST_F(SearchTest, IgnoreCaseFoldsOnlyAsciiLetters)
{
    setText({"\x84rger", "WERT"});
    find("\x8ERGER", "u"); // ÄRGER does not find ärger
    k().esc();
    edit();
    EXPECT_EQ(position.lineNo, 1);
    EXPECT_EQ(position.col, 1);
    EXPECT_EQ(row(1).substr(0, 8), "   Line ");

    find("Wert", "U");
    edit();
    EXPECT_EQ(position.lineNo, 2);
    EXPECT_EQ(position.col, 5);
}

TEST_F(SearchTest, NotFoundWaitsForEscAndTheCursorStays)
{
    setText({"abc"});
    position = {2, 1, 1};
    find("zz");
    text("x"); // ignored while the message waits
    k().esc();
    text("Q");
    edit();
    EXPECT_EQ(lines().front(), "aQbc");
}

// The first Esc cancels the find prompt. In the replace run j changes the first a, and Esc at the
// second question stops, so the Z goes in before that a.
TEST_F(SearchTest, EscAtTheSearchPromptCancelsAndInTheQuestionStops)
{
    setText({"a a"});
    ctrl('Q');
    text("f");
    k().esc();
    replace("a", "b", "g");
    text("j");
    k().esc();
    text("Z");
    edit();
    EXPECT_EQ(lines().front(), "b Za"); // the cursor stays on the match it asked about
    EXPECT_EQ(state.searchText, "a");
}

TEST_F(SearchTest, RepeatBeforeAnyFindMatchesTheEmptyText)
{
    setText({"abc", "def"});
    position = {3, 1, 1};
    ctrl('L');
    edit();
    EXPECT_EQ(position.col, 3);
    EXPECT_EQ(position.lineNo, 1);
    position = {6, 1, 1};
    ctrl('L');
    edit();
    EXPECT_EQ(position.col, 1);
    EXPECT_EQ(position.lineNo, 2);
}

TEST_F(SearchTest, GlobalReplaceWithoutQuestionsEndsAtTheEndOfTheText)
{
    setText({"a-a", "b a"});
    position = {2, 2, 2};
    replace("a", "xy", "gn");
    edit();
    EXPECT_EQ(lines(), (std::vector<std::string>{"xy-xy", "b xy"}));
    EXPECT_EQ(position.lineNo, 2);
    EXPECT_EQ(position.col, 5);
}

// Starts from the end of the text although the cursor is at the top.
TEST_F(SearchTest, GlobalBackwardReplaceEndsAtTheTop)
{
    setText({"a-a", "b a"});
    replace("a", "x", "GNB");
    edit();
    EXPECT_EQ(lines(), (std::vector<std::string>{"x-x", "b x"}));
    EXPECT_EQ(position.lineNo, 1);
    EXPECT_EQ(position.col, 1);
}

TEST_F(SearchTest, ReplacingByALongerTextDoesNotLoop)
{
    setText({"aaa", "a"});
    replace("a", "aa", "GN");
    edit();
    EXPECT_EQ(lines(), (std::vector<std::string>{"aaaaaa", "aa"}));
}

// Three a are left after the first run. The repeat keeps the global option and asks about each
// from the top: no, yes, yes.
TEST_F(SearchTest, QuestionsTakeLowerCaseAnswersAndCtrlUStops)
{
    setText({"a a a a"});
    replace("a", "b", "g");
    text("j");
    text("n");
    ctrl('U');
    edit();
    EXPECT_EQ(lines().front(), "b a a a");
    EXPECT_EQ(row(1).substr(0, 8), "   Line ");

    ctrl('L'); // the same replace again, without prompts: from the top
    text("N");
    text("J");
    text("J");
    edit();
    EXPECT_EQ(lines().front(), "b a b b");
}

// Replacing the two characters by ten would give 260, so the last five digits are cut off.
TEST_F(SearchTest, ReplacingNeverMakesALineLongerThan255)
{
    setText({std::string(250, 'x') + "ab"});
    replace("ab", "0123456789", "n");
    edit();
    EXPECT_EQ(lines().front(), std::string(250, 'x') + "01234");
}

TEST_F(SearchTest, PromptRecallsThePreviousTextWithCtrlR)
{
    setText({"one two", "two"});
    find("two");
    edit();
    EXPECT_EQ(position.col, 8);
    ctrl('Q');
    text("f");
    ctrl('R');
    k().enter();
    ctrl('R');
    k().enter();
    edit();
    EXPECT_EQ(position.lineNo, 2);
    EXPECT_EQ(state.searchText, "two");
}

} // namespace
} // namespace korvel::test
