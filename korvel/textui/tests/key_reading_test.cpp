/*
 * Follows keys from the scripted source to the code that uses them: translation into control
 * codes, the one-line edit field, the filter for pasted text and the request to end the program.
 * Text search and the budgeted text heap are checked alongside. Keys are queued before the call
 * that reads them, and state kept in the console, such as the pending code, the field settings and
 * the bell count, carries over from one call to the next within a test.
 */
#include "korvel/textui/console.h"
#include "korvel/textui/heap_text.h"
#include "korvel/textui/key_codes.h"
#include "korvel/textui/scripted_keys.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

struct Keys : ::testing::Test {
    kubel::ManualClock clock;
    ScriptedKeys keys{&clock};
    Console console{clock, keys};
};

using ReadKeyCode = Keys;

// Some extended keys become two codes: the first read returns one and leaves the other in
// pendingKey for the next read. Scan 0x47, for example, gives 17 and then 19. The last two rows
// have no translation and return 0 at once instead of waiting for another key.
TEST_F(ReadKeyCode, TranslatesTheSixteenExtendedKeys)
{
    struct Case {
        std::uint8_t scan, code, pending;
    } cases[] = {
        {0x47, 17, 19}, {0x48, 5, 0},  {0x49, 18, 0}, {0x4B, 19, 0},  {0x4D, 4, 0}, {0x4F, 17, 4},
        {0x50, 24, 0},  {0x51, 3, 0},  {0x52, 22, 0}, {0x53, 7, 0},   {0x73, 1, 0}, {0x74, 6, 0},
        {0x75, 17, 24}, {0x76, 17, 3}, {0x77, 17, 5}, {0x84, 17, 18}, {0x3B, 0, 0}, {0x8D, 0, 0},
    };
    for (const Case& c : cases) {
        // The "z" behind each key is a marker: reading it straight afterwards proves that the key
        // left no further code behind.
        keys.extended(c.scan).ch('z');
        EXPECT_EQ(readKeyCode(console), c.code) << int(c.scan);
        if (c.pending) {
            EXPECT_EQ(readKeyCode(console), c.pending) << int(c.scan);
        }
        EXPECT_EQ(readKeyCode(console), 'z') << int(c.scan); // nothing left over
    }
}

TEST_F(ReadKeyCode, OrdinaryKeysGiveTheirCodeAndPendingKeyIsTakenFirst)
{
    keys.ch('a').ch(1).enter().esc().key(backspaceKey()).ch(0x84);
    // Compared as int, so that 0x84 must arrive as 132 and not as a negative number.
    for (int expected : {int('a'), 1, 13, 27, 8, 0x84}) EXPECT_EQ(readKeyCode(console), expected);
    // A pending code goes ahead of keys still in the queue and is cleared when it is taken, so it
    // is delivered once.
    console.pendingKey = 19;
    keys.ch('q');
    EXPECT_EQ(readKeyCode(console), 19);
    EXPECT_EQ(console.pendingKey, 0);
    EXPECT_EQ(readKeyCode(console), 'q');
}

TEST_F(ReadKeyCode, WaitsOnTheClockForALaterKey)
{
    keys.key(charKey('k'), 500);
    EXPECT_EQ(readKeyCode(console), 'k');
    EXPECT_GE(clock.milliseconds(), 500u);
    // Waiting goes in slices of kWaitSliceMs, so a key due at 500 ms may be noticed up to one
    // slice late.
    EXPECT_LT(clock.milliseconds(), 500u + Keyboard::kWaitSliceMs + 1);
    EXPECT_EQ(readKeyCode(console), 27); // script at its end: Esc, no hang
}

struct EditFieldTest : Keys {
    // Writes a prompt row like the main program and edits `text` after it.
    std::string edit(std::string text, int maxLen = 20, int column = 19)
    {
        // The field begins at the cursor, so the position has to be set before the call. With the
        // default values it covers columns 19 to 38, and the tests also read column 39 to see that
        // nothing is written past the end.
        console.screen().gotoXY(column, 1);
        editField(console, text, maxLen);
        return text;
    }
    std::string row(int x1, int x2) { return console.screen().rowText(1, x1, x2); }
    unsigned bells() { return console.screen().bellCount(); }
};

// A character typed as the very first key replaces the old text, since the user is taken to enter
// a new one. Any movement before it means the old text is being edited, so the same "x" is then
// inserted at the cursor.
TEST_F(EditFieldTest, FirstCharacterReplacesTheTextMovementKeepsIt)
{
    keys.ch('x').enter();
    EXPECT_EQ(edit("NEU.KOR"), "x");
    EXPECT_EQ(row(19, 39), "x" + std::string(19, '_') + " ");

    keys.extended(scan::kEnd).ch('x').enter();
    EXPECT_EQ(edit("NEU.KOR"), "NEU.KORx");

    keys.extended(scan::kEnd).extended(scan::kHome).ch('x').enter();
    EXPECT_EQ(edit("NEU.KOR"), "xNEU.KOR");
    EXPECT_EQ(console.field.lastKey, 13);
}

TEST_F(EditFieldTest, FieldIsShortenedToEndBeforeColumn80)
{
    keys.text("0123456789AB").enter();
    // From column 70 only 80 - 70 = 10 characters are allowed, although 20 were asked for. The
    // last column stays free because writing into it would move the cursor to the next row.
    EXPECT_EQ(edit("", 20, 70), "0123456789");
    EXPECT_EQ(bells(), 2u); // A and B refused
    EXPECT_EQ(row(70, 80), "0123456789 ");
}

TEST_F(EditFieldTest, FieldEndsBeforeTheEdgeOfANarrowWindow)
{
    // Positions count from the window's left edge: column 35 of 42 leaves 42 - 35 = 7 characters,
    // and on the screen the field starts at column 13 + 35 - 1 = 47.
    console.screen().setRegion(13, 16, 54, 17); // 42 columns
    keys.text("abcdefghij").enter();
    EXPECT_EQ(edit("", 20, 35), "abcdefg");
    EXPECT_EQ(console.screen().rowText(16, 47, 55), "abcdefg  ");
    EXPECT_EQ(console.screen().rowText(17), std::string(80, ' ')); // nothing wrapped
}

TEST_F(EditFieldTest, FullFieldRefusesTheFirstCharacter)
{
    keys.ch('x').enter();
    // The check for a full field comes before the replacement of the old text, so even the first
    // character is refused and the text survives.
    EXPECT_EQ(edit("ABCDE", 5), "ABCDE");
    EXPECT_EQ(bells(), 1u);
}

TEST_F(EditFieldTest, TooLongTextIsCutOnEntry)
{
    keys.enter();
    EXPECT_EQ(edit("ABCDEFGH", 5), "ABCDE");
    EXPECT_EQ(row(19, 24), "ABCDE ");
}

TEST_F(EditFieldTest, EscReturnsTheEditedTextToo)
{
    // Backspace as the first key edits the old text rather than clearing it. Esc does not undo the
    // changes, so a caller that wants to cancel has to look at lastKey and drop the text itself.
    keys.key(backspaceKey()).key(backspaceKey()).esc();
    EXPECT_EQ(edit("AMPEL.KOR"), "AMPEL.K");
    EXPECT_EQ(console.field.lastKey, 27);
    EXPECT_EQ(row(19, 39), "AMPEL.K" + std::string(13, '_') + " ");
}

TEST_F(EditFieldTest, CtrlTRemovesWordAndFollowingDelimiters)
{
    // Code 20 removes "name" and the dot after it in one step.
    keys.extended(scan::kHome).ch(20).enter();
    EXPECT_EQ(edit("name.ext"), "ext");
    EXPECT_EQ(row(19, 39), "ext" + std::string(17, '_') + " ");
}

TEST_F(EditFieldTest, PgUpRestoresTheEntryTextAndCtrlYClears)
{
    keys.extended(scan::kEnd).text("xyz").extended(scan::kPageUp).enter();
    EXPECT_EQ(edit("NEU.KOR"), "NEU.KOR");
    EXPECT_EQ(row(19, 39), "NEU.KOR" + std::string(13, '_') + " ");

    // Code 25 empties the field, while code 21 in the next test has no function there and is
    // inserted like a letter.
    keys.ch(25).enter();
    EXPECT_EQ(edit("NEU.KOR"), "");
    EXPECT_EQ(row(19, 39), std::string(20, '_') + " ");
}

TEST_F(EditFieldTest, CtrlUIsTypedAsACharacter)
{
    keys.extended(scan::kEnd).ch(21).enter();
    EXPECT_EQ(edit("A"), std::string("A\x15"));
}

TEST_F(EditFieldTest, RefusedMovementsRingTheBellOnlyWhenEnabled)
{
    // Left and Backspace at the start, Right and Del at the end.
    keys.extended(scan::kHome)
        .extended(scan::kLeft)
        .key(backspaceKey())
        .extended(scan::kEnd)
        .extended(scan::kRight)
        .extended(scan::kDelete)
        .enter();
    // Home and End succeed silently; the four keys that cannot do anything ring once each.
    EXPECT_EQ(edit("AB"), "AB");
    EXPECT_EQ(bells(), 4u);

    console.field.beepOn = false;
    // Two steps to the left succeed and the third is refused, but with beepOn off the total stays
    // at 4.
    keys.extended(scan::kLeft).extended(scan::kLeft).extended(scan::kLeft).enter();
    EXPECT_EQ(edit("AB"), "AB");
    EXPECT_EQ(bells(), 4u);
}

TEST_F(EditFieldTest, DeleteAndInsertInTheMiddle)
{
    // Cursor after "AB|CD": Left Left, Del removes C, Backspace removes B,
    // then X goes in between.
    keys.extended(scan::kLeft).extended(scan::kLeft).extended(scan::kDelete).key(backspaceKey()).ch('X').enter();
    EXPECT_EQ(edit("ABCD", 6), "AXD");
    EXPECT_EQ(row(19, 25), "AXD___ ");
    // The cursor stands behind the inserted "X", two cells after the field's start at column 19.
    EXPECT_EQ(console.screen().whereX(), 21);
}

TEST_F(EditFieldTest, WordMovementTreatsUmlautsAsLetters)
{
    const std::string text = "Gr\x94\xE1"
                             "e der T\x81r"; // "Größe der Tür"
    // From the end, three steps reach "T", "d" and "G". If the umlauts counted as delimiters, the
    // steps would stop inside the words and "X" would land elsewhere.
    keys.key(extendedKey(scan::kCtrlLeft))
        .key(extendedKey(scan::kCtrlLeft))
        .key(extendedKey(scan::kCtrlLeft))
        .ch('X')
        .enter();
    EXPECT_EQ(edit(text, 30), "XGr\x94\xE1"
                              "e der T\x81r");

    // Ctrl-Right goes over the word, then the blanks after it.
    keys.extended(scan::kHome)
        .key(extendedKey(scan::kCtrlRight))
        .ch('1')
        .key(extendedKey(scan::kCtrlLeft))
        .key(extendedKey(scan::kCtrlLeft))
        .ch('2')
        .enter();
    // The inserted "1" joins the word "der", so the first step back stops before the "1" and the
    // second before "G".
    EXPECT_EQ(edit(text, 30), "2Gr\x94\xE1"
                              "e 1der T\x81r");
}

TEST_F(EditFieldTest, OtherTerminatorsEndTheField)
{
    console.field.terminators.set(9);
    keys.ch('a').ch(9);
    EXPECT_EQ(edit(""), "a");
    EXPECT_EQ(console.field.lastKey, 9);
}

// Positions count from 1 and 0 means not found. An empty pattern is found at the start position
// itself, up to one past the end: 4 is valid for "abc", 5 is not. The result counts from the
// beginning of the text, not from the start position, so "ab" in "abab" from 2 gives 3.
TEST(FindText, Cases)
{
    struct Case {
        const char* pattern;
        const char* text;
        int start;
        bool ignoreCase;
        int expected;
    } cases[] = {
        {"", "abc", 4, false, 4},
        {"", "abc", 5, false, 0},
        {"MOTOR", "ein motor", 1, true, 5},
        {"MOTOR", "ein motor", 1, false, 0},
        {"\x8E"
         "NDERN",
         "\x84ndern", 1, true, 0}, // Ä and ä are not folded
        {"ab", "abab", 2, false, 3},
        {"ab", "abab", 4, false, 0},
        {"abc", "ab", 1, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findText(c.pattern, c.text, c.start, c.ignoreCase), c.expected)
            << c.pattern << " in " << c.text << " from " << c.start;
}

TEST(HeapTexts, LengthPlusOneByteAgainstTheBudget)
{
    // Each text costs its length plus 1: 6 for "hello" and 14 for the 13 letters use up the 20
    // exactly. Even an empty text would need 1 more.
    TextHeap heap(20);
    auto a = heap.newHeapString("hello");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), "hello");
    EXPECT_EQ(heapStringLength(*a), 5);
    EXPECT_EQ(heap.used(), 6u);
    auto b = heap.newHeapString(std::string(13, 'x'));
    ASSERT_TRUE(b);
    EXPECT_EQ(heap.used(), 20u);
    EXPECT_EQ(heap.largestFreeBlock(), 0);
    EXPECT_FALSE(heap.newHeapString("")); // no room even for an empty text
    freeHeapString(*a);
    EXPECT_EQ(heap.used(), 14u);
    EXPECT_EQ(a->length(), 0);
    {
        // Moving hands over the ownership: the budget stays at 14, and it drops to 0 when moved
        // goes out of scope, although b still exists.
        HeapText moved = std::move(*b);
        EXPECT_EQ(heap.used(), 14u);
    }
    EXPECT_EQ(heap.used(), 0u);

    TextHeap big(1 << 20);
    // The reported block size stops at 32767 however large the heap is, and a text is cut to 255
    // characters, which costs 256.
    EXPECT_EQ(big.largestFreeBlock(), 32767);
    auto longText = big.newHeapString(std::string(300, 'y'));
    EXPECT_EQ(longText->length(), 255);
    EXPECT_EQ(big.used(), 256u);
}

// The last value numbers the paste a key belongs to; typed keys carry 0.
KeyEvent pasted(std::uint8_t ch, std::uint8_t paste)
{
    return KeyEvent{ch, 0, paste};
}

// Pasted text goes to the editor and to fields only; in a field a line
// break ends the paste, and the keys typed after it still count.
TEST_F(Keys, PastedKeysGoWhereTextIsTyped)
{
    Keyboard& keyboard = console.keyboard();
    keys.key(pasted('t', 1)).ch('x');
    EXPECT_EQ(keyboard.readKeyEvent().ch, 'x'); // a menu: the paste is dropped
    {
        // The scope switches the target and puts the previous one back when it ends, so scopes can
        // be nested. With Text, a line break is passed on like any other key and the paste
        // continues.
        PasteScope text(keyboard, Keyboard::PasteTarget::Text);
        keys.key(pasted('a', 2)).key(pasted(13, 2)).key(pasted('b', 2));
        EXPECT_EQ(keyboard.readKeyEvent().ch, 'a');
        EXPECT_EQ(keyboard.readKeyEvent().ch, 13);
        EXPECT_EQ(keyboard.readKeyEvent().ch, 'b');
        {
            PasteScope field(keyboard, Keyboard::PasteTarget::Field);
            // The "t" and "c" are still queued when the field scope ends. The surrounding Text
            // scope would accept pasted keys, yet these stay dropped because their paste was ended
            // by the line break.
            keys.key(pasted('k', 3)).key(pasted(13, 3)).key(pasted('t', 3)).key(pasted('c', 3)).ch('y');
            EXPECT_EQ(keyboard.readKeyEvent().ch, 'k');
            EXPECT_EQ(keyboard.readKeyEvent().ch, 13);
        }
        EXPECT_EQ(keyboard.readKeyEvent().ch, 'y'); // the rest of paste 3 is gone
    }
    EXPECT_EQ(keyboard.pasteTarget(), Keyboard::PasteTarget::Drop);
}

// A source that asks to end the program, as the terminal does after
// SIGTERM.
class EndingKeys final : public KeySource {
public:
    std::optional<KeyEvent> poll() override { return std::nullopt; }
    bool exhausted() const override { return endRequest() != 0; }
    int endRequest() const override { return signal; }
    int signal = 0;
};

TEST(EndRequest, SaveHooksRunNewestFirstThenTheEndHandler)
{
    kubel::ManualClock clock;
    EndingKeys keys;
    Console console(clock, keys);
    std::string order;
    console.setEndHandler([&](int reason) { order += "end" + std::to_string(reason); });
    SaveOnEnd outer(console, [&] { order += "outer,"; });
    {
        SaveOnEnd inner(console, [&] { order += "inner,"; });
        EXPECT_FALSE(console.keyboard().keyPressed());
        EXPECT_EQ(order, "");
        keys.signal = 15;
        // The read notices the request, runs the hooks and then the handler. A handler that
        // returns leaves the reader without a key, so it gets Esc and can close.
        EXPECT_EQ(console.keyboard().readKeyEvent(), escKey()); // the handler returned: no key comes
    }
    // The inner hook has gone out of scope by now and is listed once: it ran during the read, not
    // on leaving the block.
    EXPECT_EQ(order, "inner,outer,end15");
}

} // namespace
} // namespace korvel
