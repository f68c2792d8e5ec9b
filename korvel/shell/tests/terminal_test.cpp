/*
 * Checks how key codes become PC key events and which bytes the terminal sends for a given screen.
 * The drawing tests need no real terminal: the fixture sends output to a temporary file and takes
 * input from /dev/null. A test shows a screen, notes the file's size, changes some cells, shows it
 * again and examines the bytes added in between. Start has to succeed before the first show, and
 * the offsets rely on show having written its output by the time the size is taken.
 */
#include "korvel/shell/key_decoder.h"
#include "korvel/shell/ncurses_terminal.h"
#include "korvel/shell/screen.h"

#include <gtest/gtest.h>
#include <ncurses.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <sys/stat.h>

namespace korvel {
namespace {

// The flag tells curses key codes from characters: 600 with it set is a named key, while 0xE4
// without it is Unicode ä and becomes 0x84 in code page 437. Input with no counterpart, such as €
// or the unknown name kNOPE, gives nullopt.
TEST(KeyDecoder, TerminalKeysBecomePcKeys)
{
    KeyDecoder d;
    d.addNamedKey("kLFT5", 600);
    d.addNamedKey("kNXT5", 601);
    d.addNamedKey("kNOPE", 602);
    struct Case {
        int value;
        bool isKeyCode;
        std::optional<KeyEvent> expected;
    } cases[] = {
        {KEY_LEFT, true, extendedKey(0x4B)},   {KEY_HOME, true, extendedKey(0x47)},
        {KEY_END, true, extendedKey(0x4F)},    {KEY_PPAGE, true, extendedKey(0x49)},
        {KEY_NPAGE, true, extendedKey(0x51)},  {KEY_IC, true, extendedKey(0x52)},
        {KEY_DC, true, extendedKey(0x53)},     {KEY_DOWN, true, extendedKey(0x50)},
        {KEY_F(1), true, extendedKey(0x3B)},   {KEY_F(10), true, extendedKey(0x44)},
        {600, true, extendedKey(0x73)},        {601, true, extendedKey(0x76)},
        {602, true, std::nullopt},             {KEY_RESIZE, true, std::nullopt},
        {KEY_BACKSPACE, true, backspaceKey()}, {KEY_ENTER, true, enterKey()},
        {127, false, backspaceKey()},          {8, false, backspaceKey()},
        {13, false, enterKey()},               {27, false, escKey()},
        {9, false, KeyEvent{9, 0x0F}},         {'a', false, KeyEvent{'a', 0x1E}},
        {19, false, KeyEvent{19, 0x1F}},       {'?', false, KeyEvent{'?', 0}},
        {0xE4, false, charKey(0x84)},          {0xDF, false, charKey(0xE1)}, // ä ß
        {0xDC, false, charKey(0x9A)},          {0x20AC, false, std::nullopt}, // Ü €
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.decode(c.value, c.isKeyCode), c.expected) << c.value;
}

long fileSize(std::FILE* f)
{
    // Bytes still in the stream's buffer would be missing from the size fstat reports.
    std::fflush(f);
    struct stat st {};
    fstat(fileno(f), &st);
    return static_cast<long>(st.st_size);
}

// An 80 x 25 terminal that writes into a temporary file and reads nothing.
// The file is not a terminal, so the size comes from the environment.
class NcursesTerminalOnAFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        out = std::tmpfile();
        in = std::fopen("/dev/null", "r");
        ASSERT_TRUE(out && in);
        // The size must be in the environment before a test calls start.
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
    }
    void TearDown() override
    {
        // Stopping comes first, because the terminal uses both files until then.
        terminal.stop();
        unsetenv("LINES");
        unsetenv("COLUMNS");
        if (out)
            std::fclose(out);
        if (in)
            std::fclose(in);
    }
    bool start() { return terminal.start(out, in, "xterm-256color"); }

    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    NcursesTerminal terminal;
};

TEST_F(NcursesTerminalOnAFile, DrawsOnlyTheCellsThatChanged)
{
    ASSERT_TRUE(start());
    Screen screen;
    screen.write("Hallo");
    terminal.show(screen);
    const long afterFirst = fileSize(out);
    EXPECT_GT(afterFirst, 0);

    terminal.show(screen); // nothing changed: nothing sent
    EXPECT_EQ(fileSize(out), afterFirst);

    screen.putCell(40, 12, Cell{0x84, kAttrNormal}); // one ä in the middle
    terminal.show(screen);
    const long oneCell = fileSize(out) - afterFirst;
    EXPECT_GT(oneCell, 0);
    EXPECT_LT(oneCell, 24); // a cursor move, the glyph, the cursor back
}

std::string tail(std::FILE* f, long from)
{
    const long end = fileSize(f);
    std::string bytes(static_cast<std::size_t>(end - from), '\0');
    std::fseek(f, from, SEEK_SET);
    std::fread(bytes.data(), 1, bytes.size(), f);
    // Reading moved the file position; back at the end, later output follows the earlier bytes
    // instead of overwriting them.
    std::fseek(f, 0, SEEK_END);
    return bytes;
}

// True when an escape sequence of digits and semicolons ends in m: \033[97m counts, while the
// cursor move \033[12;10H stops at H and does not.
bool setsRendition(const std::string& bytes)
{
    for (std::size_t i = bytes.find("\033["); i != std::string::npos; i = bytes.find("\033[", i + 1)) {
        std::size_t j = i + 2;
        while (j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';'))
            ++j;
        if (j < bytes.size() && bytes[j] == 'm')
            return true;
    }
    return false;
}

// The attribute that covers most of the screen is drawn without colour
// sequences, and the others still get theirs, whichever attribute leads.
TEST_F(NcursesTerminalOnAFile, CommonestAttributeNeedsNoColourSequences)
{
    ASSERT_TRUE(start());
    Screen screen;
    // Rows 3 to 25 give 23 x 80 = 1840 white cells against 160 grey ones, so white leads.
    screen.setRegion(1, 3, 80, 25);
    screen.setTextAttr(kAttrFrame); // an editor's white text over most rows
    screen.clear();
    terminal.show(screen);

    struct Step {
        Cell cell;
        bool colours;
    } steps[] = {
        {{'x', kAttrFrame}, false},   // typed into the white text
        {{'y', kAttrNormal}, true},   // the grey rows above need theirs
        {{'z', kAttrInverse}, true},
    };
    int x = 10;
    for (const Step& step : steps) {
        const long before = fileSize(out);
        // Each step takes a new column, so its cell differs from the one already shown there.
        screen.putCell(x++, 12, step.cell);
        terminal.show(screen);
        const std::string sent = tail(out, before);
        EXPECT_EQ(setsRendition(sent), step.colours) << step.cell.ch;
        EXPECT_NE(sent.find(static_cast<char>(step.cell.ch)), std::string::npos);
    }
    // Back to a grey screen: white cells get their colour again.
    screen.setRegion(1, 1, 80, 25);
    screen.setTextAttr(kAttrNormal);
    // Clearing the full region makes grey the leader again, so the single white w has to bring its
    // own colour.
    screen.clear();
    screen.putCell(5, 5, Cell{'w', kAttrFrame});
    const long before = fileSize(out);
    terminal.show(screen);
    EXPECT_NE(tail(out, before).find("\033[97m"), std::string::npos);
}

TEST_F(NcursesTerminalOnAFile, NormalCellsAreGreyOnBlackWhateverColoursAreAssumed)
{
    // Set before start, because ncurses reads it while setting up colours.
    setenv("NCURSES_ASSUMED_COLORS", "-1,-1", 1); // the terminal's own colours
    ASSERT_TRUE(start());
    Screen screen;
    screen.write("Hallo");
    terminal.show(screen);
    // Reads from offset 0, so that colours sent during start count too.
    const std::string sent = tail(out, 0);
    EXPECT_NE(sent.find("\033[37m"), std::string::npos);
    EXPECT_NE(sent.find("\033[40m"), std::string::npos);
    terminal.stop();
    unsetenv("NCURSES_ASSUMED_COLORS");
}

} // namespace
} // namespace korvel
