// The real korvel program on a real terminal: tmux at 80 x 25, keys sent
// with send-keys, the screen read back with capture-pane.

#include "tmux_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using korvel::testing::TmuxServer;
using korvel::testing::waitUntil;
using namespace std::chrono_literals;

// The foreground colour (its SGR number, 39 for the default) in which `text`
// first appears in a pane read with capture-pane -e; -1 when it is absent.
int foregroundOf(const std::string& escaped, const std::string& text)
{
    std::string visible;
    std::vector<int> colours;
    int fg = 39;
    for (std::size_t i = 0; i < escaped.size();) {
        if (escaped.compare(i, 2, "\033[") != 0) {
            visible += escaped[i++];
            colours.push_back(fg);
            continue;
        }
        const std::size_t end = escaped.find_first_not_of("0123456789;", i + 2);
        if (end == std::string::npos) break;
        if (escaped[end] == 'm') {
            std::vector<int> codes;
            std::size_t at = i + 2;
            while (at < end) {
                std::size_t semi = std::min(escaped.find(';', at), end);
                codes.push_back(semi > at ? std::stoi(escaped.substr(at, semi - at)) : 0);
                at = semi + 1;
            }
            if (codes.empty()) codes.push_back(0);
            for (std::size_t k = 0; k < codes.size(); ++k) {
                const int c = codes[k];
                if (c == 0 || c == 39)
                    fg = 39;
                else if ((c >= 30 && c <= 37) || (c >= 90 && c <= 97))
                    fg = c;
                else if (c == 38 || c == 48)
                    k += codes.size() > k + 1 && codes[k + 1] == 5 ? 2 : 4; // extended colours
            }
        }
        i = end + 1;
    }
    const std::size_t at = visible.find(text);
    return at == std::string::npos ? -1 : colours[at];
}

class TmuxWorkbench : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!korvel::testing::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        char pattern[] = "/tmp/korvel-tmux-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        fs::copy_file(fs::path(KUBEL_SOURCE_DIR) / "examples/korvel/korvel.tab", folder_ + "/korvel.tab");
        tmux_ = std::make_unique<TmuxServer>("korvel-workbench-test");
    }
    // Starts korvel in the folder, once the test has put its files there.
    void startKorvel()
    {
        const std::string korvel = std::string(KUBEL_BIN_DIR) + "/korvel";
        const std::string start = "new-session -d -x 80 -y 25 -s kv -c " + folder_ +
                                  " \"env TERM=tmux-256color LC_ALL=C.UTF-8 KUBEL_COM1=" + folder_ + "/no-port " +
                                  korvel + "\" \\; set-window-option -t kv remain-on-exit on >/dev/null";
        ASSERT_EQ(tmux_->exec(start), 0);
    }
    void TearDown() override
    {
        tmux_.reset();
        if (!folder_.empty()) korvel::testing::removeFolderOfEndingProgram(folder_);
    }

    void writeFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    }
    std::string readFile(const std::string& name)
    {
        std::ifstream file(folder_ + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::string pane() { return tmux_->pane("kv"); }
    std::string pid()
    {
        std::string p = tmux_->output("list-panes -t kv -F '#{pane_pid}'");
        p.erase(p.find_last_not_of('\n') + 1);
        return p;
    }
    bool ended()
    {
        return waitUntil([&] { return tmux_->output("list-panes -t kv -F '#{pane_dead}'") == "1\n"; }, 200, 25ms);
    }
    void openEditor()
    {
        keys("e");
        ASSERT_TRUE(waitFor("Insert Indent")) << pane();
    }
    void leaveEditor()
    {
        escape();
        ASSERT_TRUE(waitFor("Insert Indent", false)) << pane();
    }
    std::string colouredPane() { return tmux_->output("capture-pane -e -p -t kv"); }
    void keys(const std::string& k) { tmux_->sendKeys("kv", k); }
    // Esc as a person types it: ESC with a key right behind it (within the
    // escape delay) would be Alt with that key.
    void escape()
    {
        keys("Escape");
        std::this_thread::sleep_for(150ms);
    }
    void literal(const std::string& text) { tmux_->sendKeys("kv", "-l '" + text + "'"); }

    // Waits (real time, ten seconds at most) until the pane shows `text`,
    // or no longer shows it.
    bool waitFor(const std::string& text, bool shown = true)
    {
        return waitUntil([&] { return (pane().find(text) != std::string::npos) == shown; }, 400, 25ms);
    }

    std::string folder_;
    std::unique_ptr<TmuxServer> tmux_;
};

TEST_F(TmuxWorkbench, TypeAProgramWithUmlautsCompileItAndReadListingAndHexView)
{
    startKorvel();
    ASSERT_TRUE(waitFor("Schnittstelle COM1 nicht vorhanden.")) << pane();
    ASSERT_TRUE(waitFor("Terminal")) << pane();

    keys("e");
    ASSERT_TRUE(waitFor("Insert Indent")) << pane();
    EXPECT_NE(pane().find("NEU.KOR"), std::string::npos) << pane();
    literal("; Grüße für Jürgen");
    keys("Enter");
    literal("START");
    keys("Enter");
    literal("AUSGANG 5");
    keys("Enter");
    literal("ENDE");
    ASSERT_TRUE(waitFor("Line 4    Col 5")) << pane();
    std::string editor = pane();
    EXPECT_NE(editor.find("║; Grüße für Jürgen"), std::string::npos) << editor;
    // White text and grey labels in the editor, the grey bar above it; the
    // terminal draws whichever covers most of the screen without colours.
    std::string colours = colouredPane();
    EXPECT_EQ(foregroundOf(colours, "; Grüße für Jürgen"), 97) << colours;
    EXPECT_EQ(foregroundOf(colours, "Line"), 37) << colours;
    EXPECT_EQ(foregroundOf(colours, "Datei"), 37) << colours;
    EXPECT_EQ(foregroundOf(colours, "Editor"), 30) << colours; // black on grey
    escape();
    ASSERT_TRUE(waitFor("Insert Indent", false)) << pane();
    colours = colouredPane();
    EXPECT_EQ(foregroundOf(colours, "Datei"), 37) << colours;
    EXPECT_EQ(foregroundOf(colours, "Compiler"), 37) << colours;
    EXPECT_EQ(foregroundOf(colours, "╔═"), 97) << colours;
    std::ifstream work(folder_ + "/InArbeit.Kor", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(work), {}),
              "; Gr\x81\xE1"
              "e f\x81r J\x81rgen\r\nSTART\r\nAUSGANG 5\r\nENDE");

    keys("c");
    ASSERT_TRUE(waitFor("Speichern")) << pane();
    keys("Enter");
    // The listing stands for a second; a key holds it until the next key.
    ASSERT_TRUE(waitFor("FF")) << pane();
    keys("x");
    std::string listing = pane();
    EXPECT_NE(listing.find("; Grüße für Jürgen"), std::string::npos) << listing;
    EXPECT_NE(listing.find("AUSGANG 5"), std::string::npos) << listing;
    EXPECT_NE(listing.find("1005"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Fehler"), std::string::npos) << listing;

    keys("x");
    ASSERT_TRUE(waitFor("0A 0B 0C")) << pane();
    keys("x");
    std::string hex = pane();
    EXPECT_EQ(hex.find("AUSGANG"), std::string::npos) << "the listing is gone:\n" << hex;
    EXPECT_NE(hex.find("   00   84 02 10 05 FF"), std::string::npos) << hex;
    keys("x");
    ASSERT_TRUE(waitFor("Compiler     ║")) << pane();

    escape();
    ASSERT_TRUE(waitFor("Speichern", false)) << pane();
    keys("d");
    keys("e");
    ASSERT_TRUE(waitFor("Programm beenden j/n ?")) << pane();
    keys("j");
    auto paneDead = [&] { return tmux_->output("list-panes -t kv -F '#{pane_dead}'"); };
    waitUntil([&] { return paneDead() == "1\n"; }, 200, 25ms);
    EXPECT_EQ(paneDead(), "1\n");
}

TEST_F(TmuxWorkbench, TypedNamesFindExistingFilesInAnyCaseAndSpeichernWritesThem)
{
    writeFile("AMPEL.KOR", "START\r\nAUSGANG 3\r\nENDE");
    writeFile("EDGE.KOR", "KANTE");
    startKorvel();
    ASSERT_TRUE(waitFor("Terminal")) << pane();

    // The name typed at the prompt, then the editor on what it loaded.
    auto nameThenEditor = [&](const std::string& name) {
        ASSERT_TRUE(waitFor("Neuer Dateiname :")) << pane();
        literal(name);
        keys("Enter");
        ASSERT_TRUE(waitFor("Neuer Dateiname :", false)) << pane();
        escape();
        keys("e");
        ASSERT_TRUE(waitFor("Insert Indent")) << pane();
    };

    // Laden, Esc in the file box, "ampel" typed at the prompt.
    keys("d");
    keys("l");
    ASSERT_TRUE(waitFor("EDGE    .KOR")) << pane(); // the file box
    escape();
    nameThenEditor("ampel");
    EXPECT_NE(pane().find("AUSGANG 3"), std::string::npos) << pane();
    EXPECT_NE(pane().find("AMPEL.KOR"), std::string::npos) << pane();
    literal("X");
    escape();
    ASSERT_TRUE(waitFor("Insert Indent", false)) << pane();
    keys("d");
    keys("s");
    EXPECT_TRUE(waitUntil([&] { return readFile("AMPEL.KOR") == "XSTART\r\nAUSGANG 3\r\nENDE"; }, 400, 25ms))
        << readFile("AMPEL.KOR");
    EXPECT_FALSE(fs::exists(folder_ + "/ampel.KOR")) << "no second file";

    // Neu with "edge" loads EDGE.KOR.
    keys("n");
    nameThenEditor("edge");
    EXPECT_NE(pane().find("KANTE"), std::string::npos) << pane();
    EXPECT_NE(pane().find("EDGE.KOR"), std::string::npos) << pane();
}

TEST_F(TmuxWorkbench, ALeftOverWorkFileBecomesTheTextAndSurvivesACompileError)
{
    const std::string lastSession = "START\r\nAUSGANG 3\r\nAUSGANG 300\r\nENDE";
    writeFile("InArbeit.Kor", lastSession);
    startKorvel();
    ASSERT_TRUE(waitFor("Der Text der letzten Sitzung (InArbeit.Kor) ist wieder im Editor.")) << pane();
    keys("x");
    ASSERT_TRUE(waitFor("ist wieder im Editor", false)) << pane();

    // The error editor shows the text that was compiled.
    keys("c");
    ASSERT_TRUE(waitFor("Speichern")) << pane();
    keys("Enter");
    ASSERT_TRUE(waitFor("Insert Indent")) << pane();
    const std::string editor = pane();
    EXPECT_NE(editor.find("Fehler 7 in Zeile 3"), std::string::npos) << editor;
    EXPECT_NE(editor.find("AUSGANG 300"), std::string::npos) << editor;
    escape();
    ASSERT_TRUE(waitFor("Insert Indent", false)) << pane();
    EXPECT_EQ(readFile("InArbeit.Kor"), lastSession);
}

// ^K V with the block cde of abcdefghijkl: a target right after the block
// or inside it leaves the line; one beyond it moves the block.
TEST_F(TmuxWorkbench, MovingABlockOntoItselfLeavesTheLine)
{
    startKorvel();
    ASSERT_TRUE(waitFor("Terminal")) << pane();
    openEditor();
    literal("abcdefghijkl");
    auto moveCde = [&](int target) {
        keys("Home");
        keys("Right Right");
        keys("C-k v");
        ASSERT_TRUE(waitFor("Blockanfang")) << pane();
        keys("Enter");
        keys("Right Right Right");
        keys("Enter");
        ASSERT_TRUE(waitFor("Neue Position")) << pane();
        keys("Home");
        for (int i = 1; i < target; ++i) keys("Right");
        keys("Enter");
        ASSERT_TRUE(waitFor("Neue Position", false)) << pane();
    };
    moveCde(6);
    moveCde(5);
    ASSERT_TRUE(waitFor("║abcdefghijkl ")) << pane();
    moveCde(8);
    ASSERT_TRUE(waitFor("║abfgcdehijkl ")) << pane();
    leaveEditor();
    EXPECT_EQ(readFile("InArbeit.Kor"), "abfgcdehijkl");
}

// Hidden files are listed in the file box.
TEST_F(TmuxWorkbench, TheFileBoxListsHiddenFiles)
{
    writeFile(".hidden.kor", "VERSTECKT");
    writeFile("AMPEL.KOR", "START");
    startKorvel();
    ASSERT_TRUE(waitFor("Terminal")) << pane();
    keys("d");
    keys("l");
    ASSERT_TRUE(waitFor("AMPEL   .KOR")) << pane();
    EXPECT_NE(pane().find(".hidden.kor"), std::string::npos) << pane();
}

// ^K R on a folder says so in German and asks again.
TEST_F(TmuxWorkbench, ReadingAFolderIntoTheTextAsksAgain)
{
    fs::create_directory(folder_ + "/ordner");
    writeFile("TEIL.KOR", "AUSGANG 5");
    startKorvel();
    ASSERT_TRUE(waitFor("Terminal")) << pane();
    openEditor();
    keys("C-k r");
    ASSERT_TRUE(waitFor("Datei zum Lesen:")) << pane();
    literal("ordner");
    keys("Enter");
    ASSERT_TRUE(waitFor("ordner ist ein Verzeichnis <ESC>")) << pane();
    escape();
    ASSERT_TRUE(waitFor("Datei zum Lesen:")) << pane();
    literal("TEIL.KOR");
    keys("Enter");
    ASSERT_TRUE(waitFor("║AUSGANG 5")) << pane();
    leaveEditor();
    EXPECT_EQ(readFile("InArbeit.Kor"), "AUSGANG 5");
}

// A text rescued while AMPEL.KOR was open comes back as AMPEL.KOR, and
// Speichern writes that file, not NEU.KOR.
TEST_F(TmuxWorkbench, ARecoveredTextKeepsItsFileName)
{
    writeFile("AMPEL.KOR", "START\r\nENDE");
    startKorvel();
    ASSERT_TRUE(waitFor("Terminal")) << pane();
    keys("d");
    keys("n");
    ASSERT_TRUE(waitFor("Neuer Dateiname :")) << pane();
    literal("AMPEL");
    keys("Enter");
    ASSERT_TRUE(waitFor("Neuer Dateiname :", false)) << pane();
    escape();
    openEditor();
    literal("; neu");
    keys("Enter");
    ASSERT_TRUE(waitFor("Line 2    Col 1")) << pane();
    std::system(("kill -TERM " + pid()).c_str());
    ASSERT_TRUE(ended()) << pane();
    EXPECT_EQ(readFile("InArbeit.Kor"), "; neu\r\nSTART\r\nENDE");

    tmux_->exec("kill-session -t kv >/dev/null 2>&1");
    startKorvel();
    ASSERT_TRUE(waitFor("Der Text von AMPEL.KOR aus der letzten Sitzung (InArbeit.Kor) ist wieder")) << pane();
    keys("x");
    ASSERT_TRUE(waitFor("ist wieder im Editor", false)) << pane();
    openEditor();
    EXPECT_NE(pane().find("AMPEL.KOR"), std::string::npos) << "the title:\n" << pane();
    leaveEditor();
    keys("d");
    keys("s");
    EXPECT_TRUE(waitUntil([&] { return readFile("AMPEL.KOR") == "; neu\r\nSTART\r\nENDE"; }, 400, 25ms))
        << readFile("AMPEL.KOR");
    EXPECT_FALSE(fs::exists(folder_ + "/NEU.KOR"));
}

} // namespace
