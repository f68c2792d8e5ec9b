// The real korvel program on the terminals and locales of a school: tmux
// with TERM and the locale set per test (luit plays a Latin-1 terminal),
// keys and raw bytes sent with send-keys, the screen read with
// capture-pane.

#include "tmux_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korvel::testing::TmuxServer;
using korvel::testing::waitUntil;
using namespace std::chrono_literals;

// The bytes of `text` as send-keys -H takes them.
std::string hex(const std::string& text)
{
    std::ostringstream out;
    for (unsigned char c : text) out << std::hex << static_cast<int>(c) << ' ';
    return out.str();
}

bool localeInstalled(const std::string& name)
{
    return korvel::testing::commandOutput("locale -a 2>/dev/null | grep -ix '" + name + "'").size() > 0;
}

class TmuxKorvel : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!korvel::testing::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        char pattern[] = "/tmp/korvel-terminal-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        fs::copy_file(fs::path(KUBEL_SOURCE_DIR) / "examples/korvel/korvel.tab", folder_ + "/korvel.tab");
        tmux_ = std::make_unique<TmuxServer>("korvel-terminal-test");
    }
    void TearDown() override
    {
        tmux_.reset();
        if (!folder_.empty()) korvel::testing::removeFolderOfEndingProgram(folder_);
    }

    // Starts korvel with this TERM and locale (through `wrapper`, such as
    // luit) and waits for the menu bar.
    void start(const std::string& term, const std::string& locale, int rows = 25, const std::string& wrapper = "")
    {
        const std::string korvel = std::string(KUBEL_BIN_DIR) + "/korvel";
        const std::string command = "env TERM=" + term + " LANG=" + locale + " LC_ALL=" + locale +
                                    " KUBEL_COM1=" + folder_ + "/no-port " + wrapper + " " + korvel;
        ASSERT_EQ(tmux_->exec("new-session -d -x 80 -y " + std::to_string(rows) + " -s kv -c " + folder_ + " \"" +
                              command + "\" \\; set-window-option -t kv remain-on-exit on >/dev/null"),
                  0);
    }
    void startAndWaitForMenu(const std::string& term, const std::string& locale, const std::string& wrapper = "")
    {
        start(term, locale, 25, wrapper);
        ASSERT_TRUE(waitFor("Terminal")) << pane();
    }

    std::string pane() { return tmux_->pane("kv"); }
    // The pane with its colours: the highlighted entry of a list stands
    // out as bright white on black.
    std::string colouredPane() { return tmux_->output("capture-pane -e -p -t kv"); }
    bool waitForHighlight(const std::string& entry)
    {
        return waitUntil([&] { return colouredPane().find("\033[40m " + entry) != std::string::npos; }, 400, 25ms);
    }
    std::vector<std::string> rows()
    {
        std::vector<std::string> lines;
        std::istringstream in(pane());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void keys(const std::string& k) { tmux_->sendKeys("kv", k); }
    void literal(const std::string& text) { tmux_->sendKeys("kv", "-l '" + text + "'"); }
    void bytes(const std::string& raw) { tmux_->sendKeys("kv", "-H " + hex(raw)); }
    // Esc as a person types it: nothing follows within the escape delay.
    void esc()
    {
        keys("Escape");
        usleep(150'000);
    }

    bool waitFor(const std::string& text, bool shown = true)
    {
        return waitUntil([&] { return (pane().find(text) != std::string::npos) == shown; }, 400, 25ms);
    }
    bool ended()
    {
        return waitUntil([&] { return tmux_->output("list-panes -t kv -F '#{pane_dead}'") == "1\n"; }, 200, 25ms);
    }
    std::string workFile()
    {
        std::ifstream in(folder_ + "/InArbeit.Kor", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string pid()
    {
        std::string p = tmux_->output("list-panes -t kv -F '#{pane_pid}'");
        p.erase(p.find_last_not_of('\n') + 1);
        return p;
    }
    void openEditor()
    {
        keys("e");
        ASSERT_TRUE(waitFor("Insert Indent")) << pane();
    }

    std::string folder_;
    std::unique_ptr<TmuxServer> tmux_;
};

// Terminals send Alt-C as ESC c: one Meta key, which means nothing.
TEST_F(TmuxKorvel, AltKeysDoNothingInTheEditorAndTheMenus)
{
    startAndWaitForMenu("xterm-256color", "C.UTF-8");
    keys("M-t");  // in the bar: no Terminal screen
    openEditor(); // would be typed into the Terminal screen had Alt-T opened it
    EXPECT_EQ(pane().find("Senden"), std::string::npos) << pane();
    literal("ab");
    keys("M-c");
    keys("M-r");
    keys("M-x");
    literal("c");
    ASSERT_TRUE(waitFor("Line 1    Col 4")) << pane();
    EXPECT_NE(pane().find("║abc "), std::string::npos) << pane();
    EXPECT_EQ(pane().find("Speichern"), std::string::npos) << "no Compiler pull-down:\n" << pane();
    esc(); // a lone Esc still leaves the editor
    EXPECT_TRUE(waitFor("Insert Indent", false)) << pane();
    EXPECT_EQ(workFile(), "abc");
}

// 31 sources and korvel.tab: with ".." a full page. Moving the highlight to
// the bottom-right entry must leave the page where it is.
TEST_F(TmuxKorvel, FileBoxPageStaysWhenTheBottomRightEntryIsHighlighted)
{
    for (int i = 1; i <= 31; ++i)
        std::ofstream(folder_ + "/PROGRAMM" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".KOR") << "x";
    startAndWaitForMenu("xterm-256color", "C.UTF-8");
    keys("d");
    keys("Enter");
    ASSERT_TRUE(waitFor("PROGRAMM31")) << pane();
    const std::vector<std::string> before = rows();
    for (int i = 0; i < 7; ++i) keys("Down");
    for (int i = 0; i < 3; ++i) keys("Right");
    keys("Left");
    ASSERT_TRUE(waitForHighlight("PROGRAMM30.KOR")) << colouredPane();
    keys("Right");
    ASSERT_TRUE(waitForHighlight("PROGRAMM31.KOR")) << colouredPane();
    const std::vector<std::string> after = rows();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t r = 0; r < before.size(); ++r) EXPECT_EQ(after[r], before[r]) << "row " << r + 1;
}

// kill -TERM, or the terminal window closed (SIGHUP), while editing: the
// text, the unfinished line included, is in InArbeit.Kor and the terminal
// is given back.
TEST_F(TmuxKorvel, EndingBySignalKeepsTheText)
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        tmux_->exec("kill-session -t kv >/dev/null 2>&1");
        fs::remove(folder_ + "/InArbeit.Kor");
        startAndWaitForMenu("xterm-256color", "C.UTF-8");
        openEditor();
        literal("START");
        keys("Enter");
        literal("AUSGANG 5");
        ASSERT_TRUE(waitFor("Line 2    Col 10")) << pane();
        std::system(("kill -" + std::to_string(sig) + " " + pid()).c_str());
        EXPECT_TRUE(ended()) << pane();
        EXPECT_EQ(workFile(), "START\r\nAUSGANG 5");
        EXPECT_TRUE(waitFor("Insert Indent", false)) << "the screen is given back:\n" << pane();
    }
}

// A signal before anything was typed keeps a work file left from before.
TEST_F(TmuxKorvel, EndingBySignalKeepsAnEarlierWorkFile)
{
    std::ofstream(folder_ + "/InArbeit.Kor", std::ios::binary) << "ALTER TEXT";
    startAndWaitForMenu("xterm-256color", "C.UTF-8");
    std::system(("kill -TERM " + pid()).c_str());
    EXPECT_TRUE(ended()) << pane();
    EXPECT_EQ(workFile(), "ALTER TEXT");
}

// The process ids of the children of `parent` (Linux).
std::vector<std::string> childrenOf(const std::string& parent)
{
    std::ifstream in("/proc/" + parent + "/task/" + parent + "/children");
    std::vector<std::string> ids;
    for (std::string id; in >> id;) ids.push_back(id);
    return ids;
}

// The terminal window closed while korvel, started from its shell, edits:
// the pane killed, or the whole tmux server, so that the terminal itself
// goes away (the shell and the kernel then both send SIGHUP). The text,
// the unfinished line included, replaces the earlier one in InArbeit.Kor,
// and no temporary file is left.
TEST_F(TmuxKorvel, ClosingTheWindowOfItsShellKeepsTheText)
{
    if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs bash";
    for (const std::string close : {"kill-pane -t kv", "kill-server"}) {
        SCOPED_TRACE(close);
        fs::remove(folder_ + "/InArbeit.Kor");
        ASSERT_EQ(tmux_->exec("new-session -d -x 80 -y 25 -s kv -c " + folder_ +
                              " \"env TERM=xterm-256color LC_ALL=C.UTF-8 KUBEL_COM1=" + folder_ +
                              "/no-port PS1='$ ' bash --norc --noprofile -i\""),
                  0);
        ASSERT_TRUE(waitFor("$")) << pane();
        literal(std::string(KUBEL_BIN_DIR) + "/korvel");
        keys("Enter");
        ASSERT_TRUE(waitFor("Terminal")) << pane();
        openEditor();
        literal("ERSTER TEXT");
        esc();
        ASSERT_TRUE(waitFor("Insert Indent", false)) << pane();
        ASSERT_EQ(workFile(), "ERSTER TEXT");
        openEditor();
        literal("ZWEITER ");
        ASSERT_TRUE(waitFor("Col 20")) << pane();
        const std::vector<std::string> korvel = childrenOf(pid());
        ASSERT_EQ(korvel.size(), 1u);
        tmux_->exec(close);
        EXPECT_TRUE(waitUntil([&] { return !fs::exists("/proc/" + korvel.front()); }, 400, 25ms));
        EXPECT_EQ(workFile(), "ERSTER TEXTZWEITER");
        for (const auto& entry : fs::directory_iterator(folder_))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        tmux_->exec("kill-server >/dev/null 2>&1");
    }
}

// A Latin-1 terminal (luit): frames from the line-drawing set, umlauts in
// Latin-1, file names in Latin-1 both ways.
TEST_F(TmuxKorvel, Latin1TerminalShowsFramesUmlautsAndLatin1Names)
{
    if (!localeInstalled("de_DE.iso88591") || std::system("command -v luit >/dev/null") != 0)
        GTEST_SKIP() << "needs de_DE.ISO-8859-1 and luit (./dev deps)";
    std::ofstream(folder_ + "/\xDC"
                            "BUNG2.KOR",
                  std::ios::binary)
        << "Gr\x81\xE1"
           "e f\x81r J\x81rgen";
    startAndWaitForMenu("xterm", "de_DE.ISO-8859-1", "luit -encoding ISO-8859-1 --");
    const std::string bar = rows().at(0);
    EXPECT_TRUE(bar.rfind("╔═", 0) == 0 || bar.rfind("┌─", 0) == 0 || bar.rfind("lq", 0) == 0) << pane();
    keys("d");
    keys("Enter");
    ASSERT_TRUE(waitFor("ÜBUNG2  .KOR")) << pane();
    keys("Right");
    keys("Enter"); // loads it
    keys("Right"); // from the Datei pull-down to the editor
    keys("Enter");
    ASSERT_TRUE(waitFor("Grüße für Jürgen")) << pane();
    EXPECT_NE(pane().find("ÜBUNG2.KOR"), std::string::npos) << pane();
    esc();
    ASSERT_TRUE(waitFor("Insert Indent", false)) << pane();
    keys("d");
    keys("n");
    ASSERT_TRUE(waitFor("Neuer Dateiname")) << pane();
    literal("Ärger");
    keys("Enter");
    keys("s");
    EXPECT_TRUE(waitUntil([&] { return fs::exists(folder_ + "/\xC4rger.KOR"); }, 200, 25ms));
    EXPECT_FALSE(fs::exists(folder_ + "/\xC3\x84rger.KOR"));
}

// A plain C locale is ASCII: frames from the line-drawing set, no UTF-8
// byte at all, umlauts as ASCII letters.
TEST_F(TmuxKorvel, CLocaleOnAVt100SendsNoUtf8)
{
    std::ofstream(folder_ + "/TEXT.KOR", std::ios::binary) << "Gr\x81\xE1"
                                                              "e";
    startAndWaitForMenu("vt100", "C");
    keys("d");
    keys("Enter");
    ASSERT_TRUE(waitFor("TEXT    .KOR")) << pane();
    keys("Right");
    keys("Enter");
    keys("Right");
    keys("Enter");
    ASSERT_TRUE(waitFor("Insert Indent")) << pane();
    const std::string screen = pane();
    for (unsigned char c : screen) EXPECT_LT(c, 0x80) << screen;
    EXPECT_EQ(rows().at(0).rfind("lqqq", 0), 0u) << screen;
    EXPECT_NE(screen.find("xGruse"), std::string::npos) << screen;
}

// 80 x 24, the size of most terminal windows: the notice says how to end,
// and Ctrl-C, or Esc twice, ends korvel with the text saved.
TEST_F(TmuxKorvel, TooSmallNoticeEndsSafelyWithCtrlCOrEscTwice)
{
    for (const std::string how : {"C-c", "Escape"}) {
        SCOPED_TRACE(how);
        tmux_->exec("kill-session -t kv >/dev/null 2>&1");
        fs::remove(folder_ + "/InArbeit.Kor");
        startAndWaitForMenu("xterm-256color", "C.UTF-8");
        openEditor();
        literal("halb fertig");
        ASSERT_TRUE(waitFor("Col 12")) << pane();
        tmux_->exec("resize-window -t kv -x 80 -y 24");
        ASSERT_TRUE(waitFor("Das Fenster ist zu klein")) << pane();
        EXPECT_NE(pane().find("beendet korvel; der Text wird in InArbeit.Kor gesichert."), std::string::npos) << pane();
        literal("x"); // dropped
        keys(how);
        if (how == "Escape") {
            usleep(150'000);
            keys(how);
        }
        EXPECT_TRUE(ended()) << pane();
        EXPECT_EQ(workFile(), "halb fertig");
    }
}

// Bracketed paste left on by a crashed program: the markers are not Esc,
// the text is typed in the editor, and dropped in the menus.
TEST_F(TmuxKorvel, BracketedPasteIsTextInTheEditorAndNothingInTheMenus)
{
    startAndWaitForMenu("xterm-256color", "C.UTF-8");
    bytes("\033[200~tcd\033[201~"); // would open the Terminal screen
    openEditor();                   // would be typed into the Terminal screen had the paste opened it
    EXPECT_EQ(pane().find("Senden"), std::string::npos) << pane();
    bytes("\033[200~START\r\nAUSGANG 5\r\nENDE\033[201~");
    ASSERT_TRUE(waitFor("Line 3    Col 5")) << pane();
    esc();
    ASSERT_TRUE(waitFor("Insert Indent", false)) << pane();
    EXPECT_EQ(workFile(), "START\r\nAUSGANG 5\r\nENDE");
    // In a field a line break ends the paste: the rest goes nowhere.
    keys("d");
    keys("n");
    ASSERT_TRUE(waitFor("Neuer Dateiname")) << pane();
    bytes("\033[200~kurs\rtcd\033[201~");
    ASSERT_TRUE(waitFor("Neuer Dateiname", false)) << pane();
    EXPECT_EQ(pane().find("Senden"), std::string::npos) << pane();
    keys("Right");
    keys("Enter");
    EXPECT_TRUE(waitFor("kurs.KOR")) << pane();
}

// Sequences of terminals that ignore keypad mode, of the console, of rxvt
// and of the keypad in application mode under screen: each is its key or
// nothing, and none closes the editor.
TEST_F(TmuxKorvel, EscapeSequencesAreKeysOrNothing)
{
    startAndWaitForMenu("screen-256color", "C.UTF-8");
    openEditor();
    literal("abcd");
    keys("Enter");
    literal("ef");
    bytes("\033[A\033[D\033[P\033[11^\033[23$\033Ox\033OD");
    // Up, Left, four without meaning, the keypad's 8, Left.
    ASSERT_TRUE(waitFor("Line 1    Col 2")) << pane();
    literal("!");
    ASSERT_TRUE(waitFor("Col 3")) << pane();
    esc();
    ASSERT_TRUE(waitFor("Insert Indent", false)) << pane();
    EXPECT_EQ(workFile(), "a!8bcd\r\nef");
}

// VT220: Find and Select, ESC [ 1 ~ and ESC [ 4 ~, are Home and End.
TEST_F(TmuxKorvel, Vt220FindAndSelectAreHomeAndEnd)
{
    startAndWaitForMenu("vt220", "C.UTF-8");
    openEditor();
    literal("mitte");
    bytes("\033[1~");
    literal("<");
    bytes("\033[4~");
    literal(">");
    ASSERT_TRUE(waitFor("Col 8")) << pane();
    esc();
    ASSERT_TRUE(waitFor("Insert Indent", false)) << pane();
    EXPECT_EQ(workFile(), "<mitte>");
}

TEST_F(TmuxKorvel, DumbTerminalIsRefused)
{
    start("dumb", "C.UTF-8");
    EXPECT_TRUE(ended()) << pane();
    // With the lines that scrolled up.
    EXPECT_NE(tmux_->output("capture-pane -p -J -S -50 -t kv").find("kein nutzbares Terminal"), std::string::npos)
        << pane();
    // tmux does not always learn the status of a pane whose terminal closed
    // first; a known one must be 64, the usage code.
    const std::string status = tmux_->output("list-panes -t kv -F '#{pane_dead_status}'");
    EXPECT_TRUE(status == "64\n" || status == "\n") << status;
}

} // namespace
