#include "clock/clock.h"
#include "korvel/editor/text_file.h"
#include "korvel/textui/console.h"
#include "korvel/textui/display.h"
#include "korvel/textui/key_event.h"
#include "korvel/textui/scripted_keys.h"
#include "korvel/workbench/workbench.h"
#include "serial/fake_serial_port.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace korvel {
namespace {

namespace fs = std::filesystem;

// Every picture the user would have seen, row by row.
class RecordingDisplay final : public Display {
public:
    // Screen rows count from 1 but the stored vector from 0, so row 4 of a picture is shown[n][3];
    // everShown() makes the same shift. Both vectors grow by one entry per picture, so equal
    // indexes belong together.
    void show(const Screen& screen) override
    {
        std::vector<std::string> rows;
        for (int y = 1; y <= kScreenRows; ++y) rows.push_back(screen.rowText(y));
        shown.push_back(rows);
        // The -1 stays when no cell of row 2 is inverse, so a picture without a highlighted bar
        // entry cannot be taken for column 1.
        inverseAtBar.push_back(-1);
        for (int x = 1; x <= kScreenColumns; ++x)
            if (screen.cell(x, 2).attr == kAttrInverse) {
                inverseAtBar.back() = x;
                break;
            }
    }
    std::vector<std::vector<std::string>> shown;
    std::vector<int> inverseAtBar; // first highlighted column of the bar's row
};

// A file that is missing or cannot be opened gives an empty string, the same as an empty file;
// where the difference matters, ask fs::exists().
std::string readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// bytes are in the file before the next line of a test runs.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A null line gives an empty vector, because an empty text is held as a null pointer and not as
// one empty line.
std::vector<std::string> textOf(const TextLine* line)
{
    std::vector<std::string> lines;
    for (; line; line = line->next) lines.emplace_back(line->text.text());
    return lines;
}

// The scripted keys, with an action run just before the key with number
// `before` (from 0) is handed out: for files that change under a run.
class KeysWithAction final : public KeySource {
public:
    explicit KeysWithAction(ScriptedKeys& keys) : keys_(keys) {}
    std::optional<KeyEvent> poll() override
    {
        auto key = keys_.poll();
        // Only polls that really yield a key are counted, so idle polling does not shift the
        // number. The key has already left the script here, but the caller has not seen it, so the
        // action's changes are in place before the key has any effect.
        if (key && delivered_++ == before && action) action();
        return key;
    }
    bool exhausted() const override { return keys_.exhausted(); }
    std::size_t before = 0;
    std::function<void()> action;

private:
    ScriptedKeys& keys_;
    std::size_t delivered_ = 0;
};

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/korvel-workbench-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        previous_ = fs::current_path();
        fs::current_path(folder_);
        fs::copy_file(fs::path(KUBEL_SOURCE_DIR) / "examples/korvel/korvel.tab", "korvel.tab");
    }
    void TearDown() override
    {
        // The process must leave the folder before it is removed; otherwise the next test would
        // ask for a current folder that no longer exists.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    // Keys arrive one after the other, 50 ms apart, so that every picture
    // between them reaches the display.
    void key(KeyEvent k) { keys.key(k, at_ += 50); }
    // The cast keeps CP437 characters above 127 from turning negative where char is signed.
    void text(const std::string& t)
    {
        for (char c : t) key(charKey(static_cast<std::uint8_t>(c)));
    }
    void enter() { key(enterKey()); }
    void esc() { key(escKey()); }
    void ext(std::uint8_t s) { key(extendedKey(s)); }
    // Later keys wait until a compile run (its pauses take 3 s) is over.
    void afterCompile() { at_ += 10000; }
    // Datei/Laden with `name` typed into the file box, then Esc to the menu.
    void loadFile(const std::string& name)
    {
        // 'd' opens the pull-down and 'l' the file box. Esc makes the box return no name, which is
        // what leads loadSourceFile() to ask for one in askNewName(). The whole sequence takes 5
        // keys plus the length of the name.
        text("dl");
        esc();
        text(name);
        enter();
        esc();
    }

    int run() { return workbench.run({"/dev/ttyFAKE0", "Schnittstelle COM1 nicht vorhanden.", "korvel.tab", ""}); }

    // Looks through all pictures since the fixture was built. After a second Workbench has run, a
    // text from the first run still counts as shown.
    bool everShown(int row, const std::string& text) const
    {
        for (const auto& rows : display.shown)
            if (rows[static_cast<std::size_t>(row - 1)].find(text) != std::string::npos) return true;
        return false;
    }

    kubel::ManualClock clock;
    ScriptedKeys keys{&clock};
    KeysWithAction actionKeys{keys};
    RecordingDisplay display;
    Console console{clock, actionKeys, &display};
    kubel::serial::FakeSerialPort port{clock};
    Workbench workbench{console, port, clock};
    std::string folder_;
    fs::path previous_;
    std::uint32_t at_ = 0;
};

TEST_F(WorkbenchTest, MissingTableEndsWith103AfterTheBannerAndThePortMessage)
{
    fs::remove("korvel.tab");
    port.setOpenable(false);
    EXPECT_EQ(run(), 103);
    const Screen& screen = console.screen();
    EXPECT_EQ(screen.rowText(10, 25, 44), " Der KORVEL-Compiler");
    EXPECT_EQ(screen.rowText(12, 25, 39), "    Version 1.1");
    EXPECT_EQ(screen.rowText(14, 25, 38), "    vom 1.2.91");
    // The banner ends on row 14 and two line breaks lead to row 16. startUp() returns before the
    // menu clears the screen, so banner and messages can still be read after run().
    EXPECT_EQ(screen.rowText(16, 1, 35), "Schnittstelle COM1 nicht vorhanden.");
    EXPECT_NE(screen.rowText(17).find("korvel.tab"), std::string::npos);
    EXPECT_NE(workbench.exitMessage().find("korvel.tab"), std::string::npos);
}

// A port that is there but busy is not called missing.
TEST_F(WorkbenchTest, ABusyPortIsReportedAsBusyOnly)
{
    port.setOpenable(false);
    port.setOpenFailure(kubel::serial::OpenFailure::Busy);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(everShown(16, "/dev/ttyFAKE0 ist belegt: ein anderes Programm benutzt die Schnittstelle"));
    for (int row = 1; row <= kScreenRows; ++row) EXPECT_FALSE(everShown(row, "nicht vorhanden")) << row;
}

TEST_F(WorkbenchTest, ATableWithoutEntriesIsReportedAtStartUp)
{
    writeBytes("korvel.tab", "START\nAUSGANG\n");
    EXPECT_EQ(run(), 0);
    bool shown = false;
    for (int row = 1; row <= kScreenRows; ++row)
        shown = shown || everShown(row, "Die Befehlstabelle korvel.tab enth\x84lt keinen Befehl");
    EXPECT_TRUE(shown);
}

TEST_F(WorkbenchTest, BarStartsOnDateiAndDownOpensThePullDown)
{
    ext(scan::kDown);
    esc();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(port.openedPath(), "/dev/ttyFAKE0");
    ASSERT_FALSE(display.shown.empty());
    EXPECT_EQ(display.inverseAtBar.front(), 2) << "Datei is highlighted";
    // The pull-down's frame covers rows 3 to 8, which puts its four entries on rows 4 to 7.
    EXPECT_TRUE(everShown(4, "Laden"));
    EXPECT_TRUE(everShown(7, "Ende"));
}

TEST_F(WorkbenchTest, TInTheBarOpensTheTerminalAtOnce)
{
    text("t");
    esc();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(everShown(4, " Senden "));
    EXPECT_TRUE(everShown(4, " Empfangen "));
    EXPECT_EQ(workbench.mainSelection(), 5);
}

TEST_F(WorkbenchTest, PullDownArrowsAndEscMoveTheBar)
{
    struct Case {
        const char* name;
        char menu;
        std::uint8_t scan;
        int selection;
    };
    const Case cases[] = {
        {"DateiRightGoesToEditor", 'd', scan::kRight, 2},  {"DateiLeftStaysOnDatei", 'd', scan::kLeft, 1},
        {"CompilerLeftGoesToEditor", 'c', scan::kLeft, 2}, {"CompilerRightGoesToRun", 'c', scan::kRight, 4},
        {"CompilerEscStaysOnCompiler", 'c', 0, 3},
    };
    for (const Case& c : cases) {
        kubel::ManualClock caseClock;
        ScriptedKeys caseKeys(&caseClock);
        Console caseConsole(caseClock, caseKeys);
        kubel::serial::FakeSerialPort casePort(caseClock);
        Workbench bench(caseConsole, casePort, caseClock);
        caseKeys.ch(static_cast<std::uint8_t>(c.menu));
        if (c.scan)
            caseKeys.extended(c.scan);
        else
            caseKeys.esc();
        bench.run({"/dev/ttyFAKE0", "", "korvel.tab", ""});
        EXPECT_EQ(bench.mainSelection(), c.selection) << c.name;
    }
}

TEST_F(WorkbenchTest, DateiRightThenEnterOpensTheEditor)
{
    text("d");
    ext(scan::kRight);
    enter();
    text("AUSGANG 1");
    esc();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(everShown(4, "NEU.KOR"));
    EXPECT_EQ(readBytes(kWorkFile), "AUSGANG 1");
    // Leaving the editor writes the work file, not NEU.KOR, so the source's own file does not hold
    // this text.
    EXPECT_FALSE(workbench.sourceOnDisk());
}

TEST_F(WorkbenchTest, LadenWithEscAndEnterGivesAnEmptyNewText)
{
    writeBytes("AMPEL.KOR", "START\r\nENDE");
    text("dl");
    esc();   // the file box
    enter(); // "NEU.KOR" as proposed
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(everShown(16, "Neuer Dateiname : NEU.KOR"));
    EXPECT_EQ(workbench.fileName(), "NEU.KOR");
    EXPECT_EQ(workbench.sourceText(), nullptr);
    EXPECT_FALSE(workbench.sourceOnDisk());
}

TEST_F(WorkbenchTest, LadenWithEscAndATypedNameLoadsThatFile)
{
    writeBytes("ampel.KOR", "START\r\nAUSGANG 3\r\nENDE");
    text("dl");
    esc();
    text("ampel");
    enter();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(workbench.fileName(), "ampel.KOR");
    EXPECT_EQ(textOf(workbench.sourceText()), (std::vector<std::string>{"START", "AUSGANG 3", "ENDE"}));
    EXPECT_TRUE(workbench.sourceOnDisk());
    EXPECT_EQ(workbench.editPosition().lineNo, 1);
}

// takeSource() returns on a refused read before it replaces anything, so the text and the name
// stay together. If only one of them changed, Speichern could write the old text under the new
// name.
TEST_F(WorkbenchTest, ASourceThatCannotBeReadKeepsTheTextInMemory)
{
    fs::create_directory("ORDNER.KOR"); // opens, but is refused
    text("e");
    text("START");
    esc();
    text("dl");
    esc();
    text("ORDNER.KOR");
    enter();
    text(" ");
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(everShown(20, "ORDNER.KOR ist keine Datei."));
    EXPECT_EQ(workbench.fileName(), "NEU.KOR");
    EXPECT_EQ(textOf(workbench.sourceText()), std::vector<std::string>{"START"});
}

TEST_F(WorkbenchTest, AWorkFileLeftAsAFolderIsNotCompiled)
{
    // hasBytes() gets an error for a folder's size, so the start neither takes it up nor shows a
    // message that would need a key. Both flags stay false and compile() uses the text in memory.
    fs::create_directory(kWorkFile);
    text("c");
    enter(); // the new, empty text: cells 0 and 1 only
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(workbench.compilerState().errorCode, 0);
    EXPECT_EQ(workbench.compilerState().addressCounter, 2);
}

TEST_F(WorkbenchTest, LadenFromTheFileBox)
{
    writeBytes("AMPEL.KOR", "START");
    text("dl");
    ext(scan::kRight); // from ".." to AMPEL.KOR
    enter();
    EXPECT_EQ(run(), 0);
    // Only the last part is compared, so it does not matter whether the box returns a bare name or
    // a path.
    EXPECT_EQ(fs::path(workbench.fileName()).filename(), "AMPEL.KOR");
    EXPECT_EQ(textOf(workbench.sourceText()), std::vector<std::string>{"START"});
}

// A long path in a window's title keeps its end behind "..." and leaves the
// frame's corners standing.
TEST_F(WorkbenchTest, LongPathsAreShortenedInWindowTitles)
{
    const std::string longFolder(70, 'k');
    fs::create_directory(longFolder);
    writeBytes(longFolder + "/AMPEL.KOR", "START");
    text("dl");
    ext(scan::kRight); // from ".." to the folder
    enter();
    ext(scan::kRight); // from ".." to AMPEL.KOR
    enter();
    esc();
    text("e");
    esc();
    EXPECT_EQ(run(), 0);
    ASSERT_GT(workbench.fileName().size(), 80u);
    const std::string title = "..." + workbench.fileName().substr(workbench.fileName().size() - 71);
    EXPECT_TRUE(everShown(4, "\xC9\xCD\xCD" + title + "\xCD\xCD\xBB")) << title;
}

TEST_F(WorkbenchTest, NeuLoadsAnExistingFileButNeuKorIsAlwaysEmpty)
{
    writeBytes("NEU.KOR", "ALT");
    writeBytes("ampel.kor", "START");
    text("dn");
    enter();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(workbench.sourceText(), nullptr);

    Workbench second(console, port, clock);
    text("dn");
    text("ampel.kor");
    enter();
    EXPECT_EQ(second.run({"/dev/ttyFAKE0", "", "korvel.tab", ""}), 0);
    EXPECT_EQ(second.fileName(), "ampel.kor");
    EXPECT_EQ(textOf(second.sourceText()), std::vector<std::string>{"START"});
    // The text is the file's, so the compiler reads the file.
    EXPECT_TRUE(second.sourceOnDisk());
}

TEST_F(WorkbenchTest, QuitAnsweredNoKeepsThePullDownOpen)
{
    text("den"); // Datei, Ende, n
    text("de");  // Ende again, from the pull-down
    esc();
    text("ej"); // and yes
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(workbench.quitRequested());
    EXPECT_TRUE(everShown(21, "Programm beenden j/n ? "));
    // Esc answers the second question with no, and 'e' then has to reach Ende in the open
    // pull-down. Had the pull-down closed, the same 'e' would choose Editor in the bar, and
    // leaving the editor would create the work file.
    EXPECT_FALSE(fs::exists(kWorkFile)) << "the editor never opened";
}

TEST_F(WorkbenchTest, SpeichernWritesTheTextAndAFailedSaveKeepsIt)
{
    text("dn");
    text("NEU1");
    enter();
    esc();     // leave the pull-down
    text("e"); // the editor
    text("ENDE");
    esc();
    text("ds"); // Speichern
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(readBytes("NEU1.KOR"), "ENDE");
    EXPECT_TRUE(workbench.sourceOnDisk());

    fs::remove(kWorkFile); // else the next start takes it up again
    Workbench second(console, port, clock);
    text("dn");
    text("nix/A.KOR");
    enter();
    esc();
    text("e");
    text("START");
    esc();
    text("ds");
    text(" "); // the message waits for a key
    EXPECT_EQ(second.run({"/dev/ttyFAKE0", "", "korvel.tab", ""}), 0);
    bool said = false; // with its reason, in a box of two lines
    for (int row = 1; row <= 25; ++row)
        said = said || everShown(row, "nix/A.KOR kann nicht gespeichert werden. Den Ordner gibt es nicht.");
    EXPECT_TRUE(said);
    EXPECT_EQ(textOf(second.sourceText()), std::vector<std::string>{"START"});
    EXPECT_FALSE(second.sourceOnDisk());
}

TEST_F(WorkbenchTest, CompilerReadsTheLoadedFileThenTheWorkFile)
{
    writeBytes("ampel.kor", "START\r\nAUSGANG 3\r\nENDE\r\n");
    writeBytes(kWorkFile, "UNBEKANNT\r\n"); // left over: must not be compiled after Laden
    text(" ");                              // the start's message about it
    loadFile("ampel.kor");
    text("c");
    enter(); // Compiler/Compiler
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(workbench.compilerState().errorCode, 0);
    EXPECT_GT(workbench.compilerState().addressCounter, 2);

    // After the editor the work file is compiled: a wrong first line opens
    // the editor on it, titled with the message.
    Workbench second(console, port, clock);
    text(" ");
    loadFile("ampel.kor");
    text("e");
    text("FALSCH");
    enter();
    esc();
    text("c");
    enter();
    afterCompile();
    key(extendedKey(scan::kDown)); // in the editor at the error
    text("X");
    esc();
    EXPECT_EQ(second.run({"/dev/ttyFAKE0", "", "korvel.tab", ""}), 0);
    EXPECT_EQ(second.compilerState().errorCode, 1);
    EXPECT_EQ(second.compilerState().lineNumber, 1);
    EXPECT_TRUE(everShown(4, "Fehler 1 in Zeile 1"));
    EXPECT_EQ(textOf(second.sourceText())[1], "XSTART");
    EXPECT_EQ(readBytes(kWorkFile).substr(0, 15), "FALSCH\r\nXSTART\r");
    EXPECT_EQ(readBytes("ampel.kor"), "START\r\nAUSGANG 3\r\nENDE\r\n") << "the file itself is untouched";
}

TEST_F(WorkbenchTest, AWorkFileThatCannotBeWrittenIsReportedAndTheTextCompiledFromMemory)
{
    fs::create_directory(kWorkFile);
    // With a file in it the folder cannot be deleted by a plain remove either, so the work file's
    // name stays blocked.
    writeBytes(std::string(kWorkFile) + "/x", "x");
    text("e");
    text("AUSGANG 3");
    esc();
    text(" "); // the message
    text("c");
    enter();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(everShown(20, "InArbeit.Kor kann nicht geschrieben werden"));
    EXPECT_EQ(textOf(workbench.sourceText()), std::vector<std::string>{"AUSGANG 3"});
    EXPECT_EQ(workbench.compilerState().errorCode, 0);
    EXPECT_GT(workbench.compilerState().addressCounter, 2);
}

TEST_F(WorkbenchTest, CompileWorksOnTheTextTheUserSees)
{
    writeBytes("A.KOR", "START\r\nAUSGANG 3\r\nENDE\r\n");
    loadFile("A.KOR");
    text("c");
    enter();
    afterCompile();
    esc();
    // Neu with a name that has no file: a new, empty text, which compiles
    // to cells 0 and 1 only, not to A.KOR's image.
    text("dn");
    text("ZZZ");
    enter();
    esc();
    text("c");
    enter();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(everShown(4, "ZZZ.KOR"));
    EXPECT_EQ(workbench.compilerState().errorCode, 0);
    // takeSource() cleared both flags, so the empty text is compiled from memory. The counter of 2
    // belongs to this run and replaces the larger one of A.KOR.
    EXPECT_EQ(workbench.compilerState().addressCounter, 2);
}

TEST_F(WorkbenchTest, ASourceThatCannotBeReadIsReportedAndLeavesNoImageToRun)
{
    writeBytes("A.KOR", "START\r\nAUSGANG 3\r\nENDE\r\n");
    loadFile("A.KOR"); // keys 0 to 9
    text("c");
    enter(); // the first run compiles A.KOR
    afterCompile();
    enter(); // key 12: by now A.KOR is a folder
    // loadFile("A.KOR") takes keys 0 to 9, 'c' is 10 and the first Enter 11. Key 12 is the second
    // Enter, due only after the first run is over, so that run still reads the file and the next
    // one finds the folder. Adding a key before it means changing this number.
    actionKeys.before = 12;
    actionKeys.action = [] {
        fs::remove("A.KOR");
        fs::create_directory("A.KOR");
    };
    text(" "); // the message
    esc();
    text("r"); // Run
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(everShown(20, "A.KOR ist keine Datei. Nichts compiliert."));
    // A counter of 0 means no image at all, unlike the 2 of a compiled empty text. compile()
    // resets it when the read fails, so that Run cannot send the previous image under this name.
    EXPECT_EQ(workbench.compilerState().addressCounter, 0);
    EXPECT_EQ(port.written(), std::vector<std::uint8_t>(10, 0)) << "only the synchronisation";
}

TEST_F(WorkbenchTest, APartlyLoadedTextIsNotSavedOverItsFile)
{
    // More than the editor's heap holds.
    std::string bytes;
    // Each line has 62 bytes. The loop stops at the first whole line that reaches 9437184 bytes,
    // which is 152213 lines or 9437206 bytes.
    const std::string line = std::string(60, 'x') + "\r\n";
    while (bytes.size() < 9u * 1024 * 1024) bytes += line;
    writeBytes("BIG.KOR", bytes);
    text("dl");
    esc();
    text("BIG.KOR");
    enter();
    text(" ");  // nur ein Teil ist geladen
    // Loading returns to the open pull-down, so 's' alone reaches Speichern.
    text("s");  // Speichern
    text("  "); // why not, and what to do instead
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(everShown(20, "nur ein Teil ist geladen"));
    // Screen rows hold CP437, so the umlauts are given as single bytes and not as UTF-8.
    EXPECT_TRUE(everShown(20, "Nur ein Teil der Datei ist geladen; Speichern w\x81rde ihren Rest l\x94schen."));
    EXPECT_TRUE(everShown(20, "^K W"));
    EXPECT_EQ(readBytes("BIG.KOR").size(), bytes.size());
    EXPECT_FALSE(workbench.sourceOnDisk());
}

TEST_F(WorkbenchTest, TheRescueNeverPutsAnUnseenOrEmptyTextOverTheWorkFile)
{
    writeBytes(kWorkFile, "START\r\nAUSGANG 3");
    text(" ");  // the start's message: the text is back
    text("dn"); // then a new, empty text
    text("ZZZ");
    enter();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(workbench.fileName(), "ZZZ.KOR");
    EXPECT_FALSE(workbench.rescueText());
    EXPECT_EQ(readBytes(kWorkFile), "START\r\nAUSGANG 3");

    // A loaded file is safe in its own file: the work file stays too.
    writeBytes("A.KOR", "ENDE");
    Workbench second(console, port, clock);
    text(" ");
    loadFile("A.KOR");
    EXPECT_EQ(second.run({"/dev/ttyFAKE0", "", "korvel.tab", ""}), 0);
    EXPECT_TRUE(second.rescueText());
    EXPECT_EQ(second.rescuedTextFile(), "A.KOR");
    EXPECT_EQ(readBytes(kWorkFile), "START\r\nAUSGANG 3");
}

// The file box hands over whole paths, so the name kept with a rescue may
// be longer than one file name: a file name of 255 bytes in a folder.
TEST_F(WorkbenchTest, ARecoveredTextKeepsALongPathAsItsName)
{
    const std::string path = folder_ + "/" + std::string(251, 'a') + ".KOR";
    writeBytes(kWorkFile, "START");
    writeBytes(kWorkNameFile, path + "\n");
    text(" "); // the start's message: the text is back
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(workbench.fileName(), path);
}

TEST_F(WorkbenchTest, AWorkFileTooLargeToTakeUpIsNeverReplaced)
{
    writeBytes(kWorkFile, "");
    // Growing an empty file sets the size, one byte over the limit, without writing 16 MiB of
    // data.
    fs::resize_file(kWorkFile, 16 * 1024 * 1024 + 1);
    text(" "); // why it was not taken up
    text("e");
    text("AUSGANG 3");
    esc();
    text(" "); // why it was not written
    text("c");
    enter(); // the editor's text, from memory
    afterCompile();
    esc();
    writeBytes("A.KOR", "ENDE");
    loadFile("A.KOR"); // another file: the work file stays kept
    text("e");
    esc();
    text(" ");
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(everShown(20, "InArbeit.Kor ist zu gro\xE1 (mehr als 16 MiB). Sie bleibt, wie sie ist."));
    EXPECT_TRUE(everShown(20, "InArbeit.Kor ist nicht ganz im Editor und bleibt, wie sie ist."));
    EXPECT_EQ(fs::file_size(kWorkFile), 16u * 1024 * 1024 + 1);
    // Opening the editor on A.KOR cleared sourceOnDisk_, although nothing was typed. From then on
    // only the work file could take the text, and that one is kept for the rest of the session.
    EXPECT_FALSE(workbench.rescueText());
    EXPECT_GT(workbench.compilerState().addressCounter, 2);
    EXPECT_EQ(fs::path(workbench.fileName()).filename(), "A.KOR");
}

TEST(BinFileName, FromTheSourceName)
{
    // The name is cut at its first dot, looked for only behind the last slash and past the first
    // character. In "/tmp/kurs.1/ampel.kor" the name starts at 12 and the search at 13, so the dot
    // at 17 is found and the folder's is not; ".ampel.kor" keeps its leading dot. By the same rule
    // "a.b.kor" would give "a.BIN".
    EXPECT_EQ(binFileName("AMPEL.KOR"), "AMPEL.BIN");
    EXPECT_EQ(binFileName("kurs/AMPEL.KOR"), "kurs/AMPEL.BIN");
    EXPECT_EQ(binFileName("/tmp/kurs.1/ampel.kor"), "/tmp/kurs.1/ampel.BIN");
    EXPECT_EQ(binFileName(".ampel.kor"), ".ampel.BIN");
    EXPECT_EQ(binFileName("NAME"), "NAME.BIN");
    EXPECT_EQ(withSourceExtension("ampel"), "ampel.KOR");
    EXPECT_EQ(withSourceExtension("kurs.1/ampel"), "kurs.1/ampel.KOR");
    EXPECT_EQ(withSourceExtension("a.b"), "a.b");
}

TEST_F(WorkbenchTest, CompilerSpeichernWritesTheBinFile)
{
    writeBytes("ampel.kor", "START\r\nAUSGANG 3\r\nENDE\r\n");
    loadFile("ampel.kor");
    text("c");
    enter();
    afterCompile();
    // A run without errors returns to the open pull-down, so 's' is enough.
    text("s");
    EXPECT_EQ(run(), 0);
    const std::string bin = readBytes("ampel.BIN");
    // The file holds one byte for each cell up to the address counter and nothing else.
    EXPECT_EQ(static_cast<int>(bin.size()), workbench.compilerState().addressCounter);
    EXPECT_EQ(bin.substr(0, 4), std::string("\x84\x02\x10\x03", 4));
}

// Reaches both conditions of saveBinFile(): first the counter is 0 because nothing has been
// compiled, later the error code of the failed run is still set. Each refusal shows a message that
// takes one key.
TEST_F(WorkbenchTest, NoBinFileBeforeAGoodCompile)
{
    writeBytes("ampel.kor", "START\r\nFALSCH\r\n");
    text("cs"); // nothing compiled yet
    text(" ");
    esc();
    loadFile("ampel.kor");
    text("c");
    enter(); // error 1: the editor opens on line 2
    afterCompile();
    esc();
    text("s");
    text(" ");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(workbench.compilerState().errorCode, 1);
    EXPECT_TRUE(everShown(20, "Erst fehlerfrei compilieren"));
    EXPECT_FALSE(fs::exists("ampel.BIN"));
}

} // namespace
} // namespace korvel
