#include "korvel/textui/glyph_table.h"
#include "korvel/textui/key_decoder.h"
#include "korvel/textui/ncurses_terminal.h"
#include "korvel/textui/screen.h"

#include <gtest/gtest.h>
#include <ncurses.h>
#include <sys/stat.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace korvel {
namespace {

std::vector<KeyEvent> decodeAll(KeyDecoder& d, std::u32string_view input)
{
    for (char32_t c : input) d.feed(c);
    if (d.pending()) d.flush(); // the escape delay passed
    std::vector<KeyEvent> keys;
    while (auto k = d.next()) keys.push_back(*k);
    return keys;
}

TEST(KeyDecoder, CharactersAndEscapeSequencesBecomePcKeys)
{
    const KeyEvent a{'a', 0x1E};
    struct Case {
        std::u32string input;
        std::vector<KeyEvent> expected;
    } cases[] = {
        {U"a", {a}},
        {U"\x7F", {backspaceKey()}},
        {U"\x08", {backspaceKey()}},
        {U"\r", {enterKey()}},
        {U"\t", {KeyEvent{9, 0x0F}}},
        {U"\x13", {KeyEvent{19, 0x1F}}},
        {U"?", {charKey('?')}},
        {U"\u00E4\u00DF\u00DC", {charKey(0x84), charKey(0xE1), charKey(0x9A)}}, // ä ß Ü
        {U"\u20AC", {}},                                                        // € has no byte
        {U"\x1B", {escKey()}},                                                  // a lone Esc
        {U"\x1B\x1B", {escKey(), escKey()}},
        // Alt with a letter, Alt-Backspace: Meta keys mean nothing.
        {U"\x1B"
         "c",
         {}},
        {U"\x1B"
         "R",
         {}},
        {U"\x1B\x7F", {}},
        {U"\x1B"
         "ca",
         {a}},
        // The cursor keys in normal and application form.
        {U"\x1B[A", {extendedKey(scan::kUp)}},
        {U"\x1BOB", {extendedKey(scan::kDown)}},
        {U"\x1B[C", {extendedKey(scan::kRight)}},
        {U"\x1BOD", {extendedKey(scan::kLeft)}},
        {U"\x1B[H", {extendedKey(scan::kHome)}},
        {U"\x1BOF", {extendedKey(scan::kEnd)}},
        {U"\x1B[1~", {extendedKey(scan::kHome)}},
        {U"\x1B[4~", {extendedKey(scan::kEnd)}}, // VT220
        {U"\x1B[7~", {extendedKey(scan::kHome)}},
        {U"\x1B[8~", {extendedKey(scan::kEnd)}}, // rxvt
        {U"\x1B[2~", {extendedKey(scan::kInsert)}},
        {U"\x1B[3~", {extendedKey(scan::kDelete)}},
        {U"\x1B[5~", {extendedKey(scan::kPageUp)}},
        {U"\x1B[6~", {extendedKey(scan::kPageDown)}},
        // Ctrl forms: xterm's modifier, rxvt's ^ and its SS3 letters.
        {U"\x1B[1;5D", {extendedKey(scan::kCtrlLeft)}},
        {U"\x1B[1;5C", {extendedKey(scan::kCtrlRight)}},
        {U"\x1B[5;5~", {extendedKey(scan::kCtrlPageUp)}},
        {U"\x1B[1;6H", {extendedKey(scan::kCtrlHome)}},
        {U"\x1B[7^", {extendedKey(scan::kCtrlHome)}},
        {U"\x1B[6^", {extendedKey(scan::kCtrlPageDown)}},
        {U"\x1BOd", {extendedKey(scan::kCtrlLeft)}},
        {U"\x1B[1;2A", {extendedKey(scan::kUp)}},
        {U"\x1B[a", {extendedKey(scan::kUp)}},
        {U"\x1B[2$", {extendedKey(scan::kInsert)}},
        // Alt with a cursor key means nothing either.
        {U"\x1B[1;3D", {}},
        {U"\x1B\x1B[D", {}},
        // Function keys.
        {U"\x1BOP", {extendedKey(scan::kF1)}},
        {U"\x1B[11~", {extendedKey(scan::kF1)}},
        {U"\x1B[[A", {extendedKey(scan::kF1)}},
        {U"\x1B[24~", {extendedKey(scan::kF12)}},
        // The keypad in application mode.
        {U"\x1BOp\x1BOy\x1BOk\x1BOM", {charKey('0'), charKey('9'), charKey('+'), enterKey()}},
        // Unknown complete sequences are swallowed, whatever follows them.
        {U"\x1B[P"
         "a",
         {a}},
        {U"\x1B[11^"
         "a",
         {a}},
        {U"\x1B[23$"
         "a",
         {a}},
        {U"\x1B[?1;2c"
         "a",
         {a}},
        {U"\x1B[I\x1B[O"
         "a",
         {a}},
        {U"\x1B[M !!"
         "a",
         {a}},
        // The same report with Alt held: the next key is a plain key again.
        {U"\x1B\x1B[M !!"
         "a",
         {a}},
        {U"\x1BOE"
         "a",
         {a}},
        {U"\x1B[", {}},
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        EXPECT_EQ(decodeAll(d, c.input), c.expected) << std::string(c.input.begin(), c.input.end()).substr(1);
    }
}

TEST(KeyDecoder, TerminfoSequencesComeFirst)
{
    KeyDecoder d;
    d.addSequence("\033[1~", extendedKey(scan::kEnd)); // whatever the entry says
    d.addSequence("x", extendedKey(scan::kUp));        // no escape sequence: ignored
    EXPECT_EQ(decodeAll(d, U"\x1B[1~x"), (std::vector<KeyEvent>{extendedKey(scan::kEnd), KeyEvent{'x', 0x2D}}));
}

TEST(KeyDecoder, BracketedPasteIsTypedTextWithNumberedKeys)
{
    KeyDecoder d;
    const auto keys = decodeAll(d, U"\x1B[200~ab\r\nc\nd\x0B\x1B\te\x1B[201~f\x1B[200~g\x1B[201~");
    std::string text;
    std::vector<int> pastes;
    for (const KeyEvent& k : keys) {
        text += k.ch == 13 ? '|' : static_cast<char>(k.ch);
        pastes.push_back(k.paste);
    }
    // CR LF is one line break, LF alone another; ^K and the lone ESC are
    // left out (the ESC with the tab reads as Meta-Tab).
    EXPECT_EQ(text, "ab|c|defg");
    EXPECT_EQ(pastes, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0, 2}));
}

// The glyph of ╔ (C9), ─ (C4), ▒ (B1), ä (84), ß (E1), ° (F8) and α (E0)
// under a locale; skipped when the machine lacks it.
struct LocaleGlyphs {
    const char* locale;
    std::vector<Glyph> expected;
};

TEST(GlyphTable, FollowsTheLocalesCharacterSet)
{
    using K = Glyph::Kind;
    const LocaleGlyphs cases[] = {
        {"C.UTF-8",
         {{K::Locale, U'╔'},
          {K::Locale, U'─'},
          {K::Locale, U'▒'},
          {K::Locale, U'ä'},
          {K::Locale, U'ß'},
          {K::Locale, U'°'},
          {K::Locale, U'α'}}},
        {"de_DE.ISO-8859-1",
         {{K::LineDrawing, 'l'},
          {K::LineDrawing, 'q'},
          {K::LineDrawing, 'a'},
          {K::Locale, U'ä'},
          {K::Locale, U'ß'},
          {K::Locale, U'°'},
          {K::Ascii, 'a'}}},
        {"C",
         {{K::LineDrawing, 'l'},
          {K::LineDrawing, 'q'},
          {K::LineDrawing, 'a'},
          {K::Ascii, 'a'},
          {K::Ascii, 's'},
          {K::LineDrawing, 'f'},
          {K::Ascii, 'a'}}},
    };
    const std::uint8_t bytes[] = {0xC9, 0xC4, 0xB1, 0x84, 0xE1, 0xF8, 0xE0};
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    for (const LocaleGlyphs& c : cases) {
        if (!std::setlocale(LC_CTYPE, c.locale)) {
            std::printf("no locale %s here (./dev deps makes it): not checked\n", c.locale);
            continue;
        }
        const GlyphTable table = GlyphTable::forCurrentLocale();
        for (std::size_t i = 0; i < std::size(bytes); ++i)
            EXPECT_EQ(table[bytes[i]], c.expected[i]) << c.locale << " " << int(bytes[i]);
        // Never a blank for something that is not one.
        for (int b = 1; b < 256; ++b) {
            if (b != 0x20 && b != 0xFF) {
                EXPECT_NE(table[static_cast<std::uint8_t>(b)].ch, U' ') << c.locale << " " << b;
            }
        }
    }
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(toLocaleText(U"80 \u00D7 25 Gr\u00FC\u00DFe"), "80 x 25 Grus"
                                                             "e");
    std::setlocale(LC_CTYPE, before.c_str());
}

TEST(NcursesTerminal, EscapeDelayComesFromTheEnvironment)
{
    struct Case {
        const char* value;
        int ms;
    } cases[] = {{nullptr, 25}, {"", 25}, {"200", 200}, {"0", 0}, {"12x", 25}, {"-5", 25}, {"9999999", 25}};
    for (const Case& c : cases) {
        if (c.value)
            setenv("ESCDELAY", c.value, 1);
        else
            unsetenv("ESCDELAY");
        EXPECT_EQ(NcursesTerminal::escapeDelayFromEnvironment(), c.ms) << (c.value ? c.value : "unset");
    }
    unsetenv("ESCDELAY");
}

long fileSize(std::FILE* f)
{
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
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
    }
    void TearDown() override
    {
        terminal.stop();
        unsetenv("LINES");
        unsetenv("COLUMNS");
        if (out) std::fclose(out);
        if (in) std::fclose(in);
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
    std::fseek(f, 0, SEEK_END);
    return bytes;
}

bool setsRendition(const std::string& bytes)
{
    for (std::size_t i = bytes.find("\033["); i != std::string::npos; i = bytes.find("\033[", i + 1)) {
        std::size_t j = i + 2;
        while (j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';')) ++j;
        if (j < bytes.size() && bytes[j] == 'm') return true;
    }
    return false;
}

// The attribute that covers most of the screen is drawn without colour
// sequences, and the others still get theirs, whichever attribute leads.
TEST_F(NcursesTerminalOnAFile, CommonestAttributeNeedsNoColourSequences)
{
    ASSERT_TRUE(start());
    Screen screen;
    screen.setRegion(1, 3, 80, 25);
    screen.setTextAttr(kAttrFrame); // an editor's white text over most rows
    screen.clear();
    terminal.show(screen);

    struct Step {
        Cell cell;
        bool colours;
    } steps[] = {
        {{'x', kAttrFrame}, false}, // typed into the white text
        {{'y', kAttrNormal}, true}, // the grey rows above need theirs
        {{'z', kAttrInverse}, true},
    };
    int x = 10;
    for (const Step& step : steps) {
        const long before = fileSize(out);
        screen.putCell(x++, 12, step.cell);
        terminal.show(screen);
        const std::string sent = tail(out, before);
        EXPECT_EQ(setsRendition(sent), step.colours) << step.cell.ch;
        EXPECT_NE(sent.find(static_cast<char>(step.cell.ch)), std::string::npos);
    }
    // Back to a grey screen: white cells get their colour again.
    screen.setRegion(1, 1, 80, 25);
    screen.setTextAttr(kAttrNormal);
    screen.clear();
    screen.putCell(5, 5, Cell{'w', kAttrFrame});
    const long before = fileSize(out);
    terminal.show(screen);
    EXPECT_NE(tail(out, before).find("\033[97m"), std::string::npos);
}

TEST_F(NcursesTerminalOnAFile, NormalCellsAreGreyOnBlackWhateverColoursAreAssumed)
{
    setenv("NCURSES_ASSUMED_COLORS", "-1,-1", 1); // the terminal's own colours
    ASSERT_TRUE(start());
    Screen screen;
    screen.write("Hallo");
    terminal.show(screen);
    const std::string sent = tail(out, 0);
    EXPECT_NE(sent.find("\033[37m"), std::string::npos);
    EXPECT_NE(sent.find("\033[40m"), std::string::npos);
    terminal.stop();
    unsetenv("NCURSES_ASSUMED_COLORS");
}

} // namespace
} // namespace korvel
