/*
 * Drives chooseMenuItem with scripted keys on a manual clock and checks the number it leaves in
 * `selection`, which is both its input and its result. A plain number is the entry chosen, an
 * added 256, 512 or 32768 tells which key left the menu, and 0 means Esc in the pull-down or no
 * more keys. Further tests read the console's screen for layout and highlight, and check that the
 * chooser stops once its key source is exhausted. A window has to be open at the right size before
 * a menu's cells can be compared.
 */
#include "clock/clock.h"
#include "korvel/textui/console.h"
#include "korvel/textui/key_event.h"
#include "korvel/textui/scripted_keys.h"
#include "korvel/workbench/menu.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvel {
namespace {

// Results count from 1 in this order, so 't' gives 5 and 'c' gives 3; reordering the entries
// changes the expected numbers below.
const std::vector<std::string> kBar{"Datei", "Editor", "Compiler", "Run", "Terminal"};
const std::vector<std::string> kFile{"Laden", "Neu", "Speichern", "Ende"};

struct MenuCase {
    const char* name;
    bool bar;      // the bar (5 columns of 15) or the Datei pull-down (one column of 13)
    int selection; // on entry
    std::vector<KeyEvent> keys;
    int result;
};

KeyEvent ext(std::uint8_t s)
{
    return extendedKey(s);
}

TEST(ChooseMenuItem, KeyRulesInTheBarAndThePullDown)
{
    // The offset depends on the menu: 512 is Down in the bar but Right in the pull-down, 256 is Up
    // in the bar but Left in the pull-down. On entry such an offset is stripped, so 512 + 2 starts
    // on 2, while 9 is beyond the five entries and starts on 1.
    const MenuCase cases[] = {
        {"BarDownOpens", true, 1, {ext(scan::kDown)}, 512 + 1},
        {"BarRightMovesWithoutWrap", true, 4, {ext(scan::kRight), ext(scan::kRight), enterKey()}, 5},
        {"BarLeftStopsAtTheFirst", true, 2, {ext(scan::kLeft), ext(scan::kLeft), enterKey()}, 1},
        {"BarUpLeaves", true, 3, {ext(scan::kUp)}, 256 + 3},
        {"BarQuestionMark", true, 2, {charKey('?')}, 32768 + 2},
        {"BarEscIsIgnored", true, 2, {escKey(), enterKey()}, 2},
        {"BarLetterChoosesAtOnce", true, 1, {charKey('t')}, 5},
        {"BarLowerCaseC", true, 1, {charKey('c')}, 3},
        {"BarUnknownLetterWaits", true, 1, {charKey('x'), charKey('r')}, 4},
        {"BarHighByteIsDropped", true, 512 + 2, {enterKey()}, 2},
        {"BarOutOfRangeBecomesOne", true, 9, {enterKey()}, 1},
        {"PullDownDownAndUpWithoutWrap", false, 3, {ext(scan::kDown), ext(scan::kDown), enterKey()}, 4},
        {"PullDownUpStops", false, 1, {ext(scan::kUp), enterKey()}, 1},
        {"PullDownEsc", false, 2, {escKey()}, 0},
        {"PullDownRight", false, 2, {ext(scan::kRight)}, 512 + 2},
        {"PullDownLeft", false, 2, {ext(scan::kLeft)}, 256 + 2},
        {"PullDownLastMatchingLetterWins", false, 1, {charKey('e')}, 4},
        {"PullDownHomeArrivesAsCtrlQThenLeft", false, 2, {ext(scan::kHome)}, 256 + 2},
    };
    for (const MenuCase& c : cases) {
        kubel::ManualClock clock;
        ScriptedKeys keys(&clock);
        for (KeyEvent k : c.keys) keys.key(k);
        Console console(clock, keys);
        int selection = c.selection;
        if (c.bar) {
            // The frame takes the outer cells, so menu position 1, 1 is screen cell 2, 2, and five
            // columns of 15 need 75 of the 78 inner columns.
            console.windows().openPlainWindow(1, 1, 80, 3);
            chooseMenuItem(console, 1, 1, 15, 5, kBar, 5, selection, false);
        } else {
            console.windows().openPlainWindow(1, 3, 16, 8);
            chooseMenuItem(console, 1, 1, 13, 1, kFile, 4, selection, false);
        }
        EXPECT_EQ(selection, c.result) << c.name;
    }
}

// Scripted keys that give up after many reads past their end: a chooser
// that goes on waiting for a key that cannot come fails instead of hanging.
class KeysThatRunDry final : public KeySource {
public:
    explicit KeysThatRunDry(ScriptedKeys& keys) : keys_(keys) {}
    std::optional<KeyEvent> poll() override { return keys_.poll(); }
    bool exhausted() const override
    {
        // Only questions asked after the last key are counted, so a normal run never comes near
        // the limit; the 1001st one throws.
        if (keys_.exhausted() && ++askedAfterEnd_ > 1000) throw std::runtime_error("waits for ever");
        return keys_.exhausted();
    }

private:
    ScriptedKeys& keys_;
    mutable int askedAfterEnd_ = 0;
};

TEST(ChooseMenuItem, ReturnsZeroWhenNoKeyCanComeAnyMore)
{
    struct Case {
        bool bar;
        std::vector<KeyEvent> keys;
    };
    // None of these keys ends the menu: Esc is ignored in the bar and Right only moves. Starting
    // from 2 shows that the 0 was written by the call.
    for (const Case& c : {Case{true, {}}, Case{true, {escKey()}}, Case{true, {ext(scan::kRight)}}, Case{false, {}}}) {
        SCOPED_TRACE(c.keys.size());
        kubel::ManualClock clock;
        ScriptedKeys keys(&clock);
        for (KeyEvent k : c.keys) keys.key(k);
        KeysThatRunDry source(keys);
        Console console(clock, source);
        int selection = 2;
        EXPECT_NO_THROW(chooseMenuItem(console, 1, 1, c.bar ? 15 : 13, c.bar ? 5 : 1, c.bar ? kBar : kFile,
                                       c.bar ? 5 : 4, selection, false));
        EXPECT_EQ(selection, 0);
    }
}

TEST(ChooseMenuItem, DrawsCentredBarEntriesAndHighlightsTheSelection)
{
    kubel::ManualClock clock;
    ScriptedKeys keys(&clock);
    keys.extended(scan::kRight);
    Console console(clock, keys);
    console.windows().openPlainWindow(1, 1, 80, 3);
    int selection = 1;
    // With true as the last argument the menu is drawn and the call returns without acting on the
    // waiting Right, so entry 1 stays highlighted in columns 2 to 16.
    chooseMenuItem(console, 1, 1, 15, 5, kBar, 5, selection, true);
    const Screen& screen = console.screen();
    // An odd spare column goes to the right: Editor leaves 9 of 15, 4 before it and 5 after.
    EXPECT_EQ(screen.rowText(2, 2, 76), "     Datei         Editor        Compiler          Run         Terminal    ");
    EXPECT_EQ(screen.cell(2, 2).attr, kAttrInverse);
    EXPECT_EQ(screen.cell(16, 2).attr, kAttrInverse);
    EXPECT_EQ(screen.cell(17, 2).attr, screen.normalAttr());
    // Enter queues behind the Right still waiting, so the next call moves from 1 to 2 and then
    // chooses it.
    keys.enter();
    chooseMenuItem(console, 1, 1, 15, 5, kBar, 5, selection, false);
    EXPECT_EQ(selection, 2);
    EXPECT_EQ(screen.cell(2, 2).attr, screen.normalAttr());
    EXPECT_EQ(screen.cell(17, 2).attr, kAttrInverse);
    EXPECT_EQ(screen.cursorShape(), CursorShape{}) << "the cursor is back";
}

TEST(ChooseMenuItem, SeveralColumnsFillTopToBottomAndMoveAcross)
{
    kubel::ManualClock clock;
    ScriptedKeys keys(&clock);
    // Five entries in two columns make three rows: a1, b2, c3 on the left and d4, e5 on the right.
    const std::vector<std::string> entries{"a1", "b2", "c3", "d4", "e5"};
    Console console(clock, keys);
    console.windows().openPlainWindow(1, 1, 40, 6);
    struct Case {
        int from;
        KeyEvent key;
        int to;
    };
    // Right from d4 goes on to b2, the start of the next row, and Left from b2 goes back to d4.
    // Right from c3 stays, as no entry stands beside it or after it. Down from c3 continues at the
    // top of the next column.
    for (Case c : {Case{1, ext(scan::kRight), 4}, Case{4, ext(scan::kRight), 2}, Case{3, ext(scan::kRight), 3},
                   Case{4, ext(scan::kLeft), 1}, Case{2, ext(scan::kLeft), 4}, Case{3, ext(scan::kDown), 4}}) {
        keys.key(c.key);
        // The console and keys are shared by all cases, so each must end with an Enter that leaves
        // the queue empty for the next.
        keys.enter();
        int selection = c.from;
        chooseMenuItem(console, 1, 1, 10, 2, entries, 5, selection, false);
        EXPECT_EQ(selection, c.to) << "from " << c.from;
    }
    EXPECT_EQ(console.screen().rowText(2, 2, 13), "a1        d4");
}

} // namespace
} // namespace korvel
