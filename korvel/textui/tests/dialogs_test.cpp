#include "korvel/textui/console.h"
#include "korvel/textui/dialogs.h"
#include "korvel/textui/message_box.h"
#include "korvel/textui/scripted_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace korvel {
namespace {

// A fresh folder under the temporary directory, removed afterwards.
struct TempFolder {
    fs::path path;
    TempFolder()
    {
        // The process id keeps test programs running at the same time apart, the counter keeps
        // folders within one program apart.
        path = fs::temp_directory_path() /
               ("korvel-textui-" + std::to_string(getpid()) + "-" + std::to_string(counter()++));
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    // The stream is a temporary, so the file is closed when the statement ends and holds exactly
    // one byte, which the size check in the listing test relies on. A name such as "K3/AMPEL.KOR"
    // needs its folder to exist already; a failed open would go unnoticed here.
    void file(const std::string& name) { std::ofstream(path / name) << "x"; }
    void dir(const std::string& name) { fs::create_directory(path / name); }
};

// The order of the members matters: keys points to clock and console refers to both, so they are
// built in this order and destroyed in reverse.
struct Dialogs : ::testing::Test {
    kubel::ManualClock clock;
    ScriptedKeys keys{&clock};
    Console console{clock, keys};
    Screen& screen = console.screen();
    // Row 1 is the first row below the top frame. Columns 9 to 72 are the 64 cells between the
    // side frames, four chooser columns of 16 cells.
    std::string inner(int row) { return screen.rowText(kDialogBox.y1 + row, 9, 72); }
};

// 10 directories with ".." and 30 source files, as a class folder holds them.
void fillClassFolder(TempFolder& t)
{
    for (int i = 1; i <= 9; ++i) t.dir("K" + std::to_string(i));
    for (int i = 0; i < 30; ++i) t.file("P" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".KOR");
    t.file("notes.txt");
}

TEST_F(Dialogs, DirectoryListingPutsDirectoriesFirstThenMatchingFiles)
{
    TempFolder t;
    fillClassFolder(t);
    t.file("ampel.kor");
    // Hidden ones too, as the DOS box listed hidden files.
    t.file(".hidden.kor");
    t.dir(".git");
    auto list = listDirectory(t.path.string(), "*.kor");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 43u);
    EXPECT_EQ((*list)[0].name, "..");
    EXPECT_EQ((*list)[1].name, ".git");
    EXPECT_EQ((*list)[2].name, "K1");
    EXPECT_TRUE((*list)[10].isDirectory());
    EXPECT_EQ((*list)[11].name, ".hidden.kor");
    EXPECT_FALSE((*list)[11].isDirectory());
    EXPECT_EQ((*list)[12].name, "P00.KOR");
    EXPECT_EQ((*list)[42].name, "ampel.kor"); // byte order: lower case after upper
    EXPECT_EQ((*list)[42].size, 1u);
    EXPECT_NE((*list)[42].time, 0u);

    EXPECT_FALSE(listDirectory((t.path / "missing").string(), "*.*"));
    auto root = listDirectory("/", "*.nothing-matches");
    ASSERT_TRUE(root);
    for (const FileEntry& e : *root) EXPECT_NE(e.name, ".."); // the root has no parent entry
}

// "*.*" also takes a name without a dot, as README shows, while the dot in "*.kor" has to be
// there, so "kor" fails. A pattern must cover the name to its end, which rules out
// "ampel.kor.bak", and "?" stands for exactly one character.
TEST(PatternMatch, DosWildcardsWithoutCase)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"AMPEL.KOR", "*.kor", true},     {"ampel.Kor", "*.KOR", true}, {"ampel.kor.bak", "*.kor", false},
        {"README", "*.*", true},          {"a.kor", "?.kor", true},     {"ab.kor", "?.kor", false},
        {"lauf1.kor", "lauf*.k?r", true}, {"kor", "*.kor", false},
    };
    for (const Case& c : cases) EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
}

TEST(ChooserText, DirectoriesAndAlignedExtensions)
{
    // The part before the extension is padded to 8 characters so that extensions line up: "AB"
    // gets 6 blanks. Longer names get no padding, and a leading dot does not start an extension.
    EXPECT_EQ(chooserText({"AB.KOR", 0x20}), "AB      .KOR");
    EXPECT_EQ(chooserText({"KURS", kDirectoryAttribute}), "KURS/");
    EXPECT_EQ(chooserText({"README", 0x20}), "README");
    EXPECT_EQ(chooserText({".profile", 0x20}), ".profile");
    EXPECT_EQ(chooserText({"verkehrsampel.kor", 0x20}), "verkehrsampel.kor");
    // The UTF-8 name is converted before it is padded. It has 5 characters in the PC code page and
    // gets 3 blanks; counting its 7 UTF-8 bytes would give only 1. The literals are split because
    // the "e" would otherwise be read as part of the hex escape.
    EXPECT_EQ(chooserText({"gr\xC3\xBC\xC3\x9F"
                           "e.kor",
                           0x20}),
              "gr\x81\xE1"
              "e   .kor");
}

TEST_F(Dialogs, ChooserScrollsFortyEntriesByRowsAndRestoresTheScreen)
{
    std::vector<FileEntry> list;
    for (int i = 0; i < 40; ++i) list.push_back({"F" + std::to_string(100 + i) + ".KOR", 0x20});
    // Row 12 lies inside the dialog box. Filling it with coloured marks makes the later comparison
    // prove that the covered cells come back, which a blank screen could not show.
    for (int x = 1; x <= 80; ++x) screen.putCell(x, 12, Cell{'#', 0x1F});
    const auto before = screen.cells();

    // Down seven times to row 8, then Down scrolls by one row each time
    // up to max scroll 2; a third scroll is refused.
    for (int i = 0; i < 10; ++i) keys.extended(scan::kDown);
    keys.extended(scan::kRight).enter();
    KeyEvent key;
    // The flag asks the chooser to save and restore the screen, and key receives the key that
    // ended it. 40 entries in 4 columns make 10 rows, of which 8 fit, hence the maximum scroll of
    // 2.
    auto chosen = listChooser(console, "Liste", list, true, key);
    ASSERT_TRUE(chosen);
    // Row 8 of scroll 2 is entries 4 * 2 + 28 + 1 ... : column 1 is entry 37.
    EXPECT_EQ(chosen->name, "F137.KOR");
    EXPECT_EQ(key, enterKey());
    EXPECT_EQ(screen.cells(), before);
    EXPECT_EQ(screen.cursorShape(), (CursorShape{12, 13}));
}

TEST_F(Dialogs, ChooserPageLayoutAndHighlight)
{
    std::vector<FileEntry> list = {{"..", kDirectoryAttribute},
                                   {"KURS", kDirectoryAttribute},
                                   {"AB.KOR", 0x20},
                                   {"AMPEL.KOR", 0x20},
                                   {"LAUF.KOR", 0x20}};
    keys.extended(scan::kRight).extended(scan::kRight);
    // Observe the box while the chooser waits: the script ends with Esc.
    KeyEvent key;
    auto chosen = listChooser(console, "*.kor", list, false, key);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(key, escKey());
    // The box stays (no save flag): frame, centred title, two rows.
    EXPECT_EQ(screen.rowText(9, 8, 8), "\xDA");
    EXPECT_NE(screen.rowText(9).find(" *.kor "), std::string::npos);
    // Builds the text at its absolute place in the row, and the substr calls below cut off what
    // row1 already covers. "  ../" is 5 characters long, so the piece for "KURS/" loses its first
    // 5 blanks and the name still starts at offset 18.
    auto at = [](std::string text, int column) {
        return std::string(static_cast<std::size_t>(column * 16 + 2), ' ') + text;
    };
    std::string row1 = at("../", 0);
    row1 += at("KURS/", 1).substr(row1.size());
    row1 += at("AB      .KOR", 2).substr(row1.size());
    row1 += at("AMPEL   .KOR", 3).substr(row1.size());
    EXPECT_EQ(inner(1).substr(0, row1.size()), row1);
    EXPECT_EQ(inner(2).substr(0, 16), "  LAUF    .KOR  ");
    // The highlight sits on column 2 (AB.KOR) in white on black.
    EXPECT_EQ(screen.cell(8 + 1 + 2 * 16 + 1, 10).attr, kAttrFrame);
    // Screen column 27 is the "K" of "KURS/", an entry without the highlight.
    EXPECT_EQ(screen.cell(8 + 1 + 16 + 2, 10).attr, kAttrInverse);
}

// A full page: highlighting the bottom-right entry, whose highlight ends in
// the box's last cell, must not scroll the page.
TEST_F(Dialogs, BottomRightHighlightDoesNotScrollTheFullPage)
{
    // 1 + 31 entries fill 8 rows of 4 exactly, so the page has nothing to scroll. A name like
    // LONGNAME31.KOR has 14 characters and, with the 2 blanks before it, uses its whole 16-cell
    // column.
    std::vector<FileEntry> list = {{"..", kDirectoryAttribute}};
    for (int i = 1; i <= 31; ++i)
        list.push_back({"LONGNAME" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".KOR", 0x20});
    KeyEvent key;
    listChooser(console, "*.kor", list, false, key); // Esc at once: the page as drawn
    std::vector<std::string> before;
    for (int row = 1; row <= 8; ++row) before.push_back(inner(row));
    // Seven Down and three Right reach the last entry; Left and Up then take the highlight away
    // again, so the corner cell is drawn in both states before the rows are compared.
    for (int i = 0; i < 7; ++i) keys.extended(scan::kDown);
    for (int i = 0; i < 3; ++i) keys.extended(scan::kRight);
    keys.extended(scan::kLeft).extended(scan::kUp);
    listChooser(console, "*.kor", list, false, key);
    for (int row = 1; row <= 8; ++row) EXPECT_EQ(inner(row), before[static_cast<std::size_t>(row - 1)]) << row;
    EXPECT_EQ(screen.rowText(kDialogBox.y2, 8, 8), "\xC0"); // the frame below stays
}

TEST_F(Dialogs, LongNamesKeepTheirEndsAndStayApart)
{
    std::vector<FileEntry> list = {{"ampel_versuch_1.kor", 0x20},
                                   {"ampel_versuch_2.kor", 0x20},
                                   {"klassenarbeiten_2024", kDirectoryAttribute},
                                   {"Ampel.kor", 0x20}};
    keys.extended(scan::kRight);
    KeyEvent key;
    EXPECT_FALSE(listChooser(console, "*.kor", list, false, key));
    // An entry gets at most 14 characters. Longer ones keep 6 at the front, then "~", then as much
    // of the end as fits, so the two versions still differ by their digit and a directory keeps
    // its slash.
    EXPECT_EQ(inner(1).substr(0, 64), "  ampel_~h_1.kor  ampel_~h_2.kor  klasse~n_2024/  Ampel   .kor  ");
}

TEST_F(Dialogs, ChooserPageDownMovesLeftOntoAnEntry)
{
    std::vector<FileEntry> list;
    for (int i = 0; i < 33; ++i) list.push_back({"F" + std::to_string(i), 0x20});
    // Max scroll 1; on row 8 of the second page only column 0 holds an entry.
    for (int i = 0; i < 7; ++i) keys.extended(scan::kDown);
    // The highlight stands on row 8, column 2, which is entry 30. Scrolling by one row would put
    // it on entry 4 + 28 + 2 = 34, but the last one is 32, so it has to move left to column 0.
    keys.extended(scan::kRight).extended(scan::kRight).extended(scan::kPageDown).enter();
    KeyEvent key;
    auto chosen = listChooser(console, "t", list, true, key);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, "F32");
}

TEST_F(Dialogs, EmptyListReturnsAtOnce)
{
    KeyEvent key;
    EXPECT_FALSE(listChooser(console, "t", {}, true, key));
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(Dialogs, ClassFolderScrollsTwoRowsAtMost)
{
    TempFolder t;
    fillClassFolder(t); // 10 directories with "..", 30 files: 40 entries
    // Down to row 8, two scrolls, a third refused; column 1 of the last row
    // is entry 37, the 28th file.
    for (int i = 0; i < 10; ++i) keys.extended(scan::kDown);
    keys.extended(scan::kRight).enter();
    std::string chosen = fileSelectionBox(console, t.path.string() + "/*.KOR");
    // Entry 37 less the 10 directories is file 27. Only the file name is compared, because the
    // returned path may spell the temporary folder differently.
    EXPECT_EQ(fs::path(chosen).filename(), "P27.KOR");
}

TEST_F(Dialogs, FileSelectionEntersADirectoryAndReturnsTheFullPath)
{
    TempFolder t;
    fillClassFolder(t);
    // Has to follow fillClassFolder, which creates K3.
    t.file("K3/AMPEL.KOR");
    const fs::path before = fs::current_path();
    const auto screenBefore = screen.cells();

    // K3 is the fourth entry: Right three times, Enter; then ".." and
    // AMPEL.KOR: Right, Enter.
    keys.extended(scan::kRight).extended(scan::kRight).extended(scan::kRight).enter();
    keys.extended(scan::kRight).enter();
    std::string chosen = fileSelectionBox(console, (t.path.string() + "/*.kor"));
    // The box returns a resolved path, so the expected one is resolved too; the temporary
    // directory may be reached through a symbolic link.
    EXPECT_EQ(chosen, (fs::weakly_canonical(t.path) / "K3" / "AMPEL.KOR").string());
    // The working directory belongs to the whole process, so choosing a file in another folder
    // must not leave it changed for the caller.
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(screen.cells(), screenBefore);
    EXPECT_EQ(screen.cursorShape(), (CursorShape{12, 13}));
}

// Answers the first wait with Esc and keeps the box's top row as it stood.
class TitleCatcher final : public KeySource {
public:
    // Set after the console is built, since the console needs the key source first. It must point
    // to the screen before the first poll.
    const Screen* screen = nullptr;
    std::string titleRow;
    std::optional<KeyEvent> poll() override
    {
        // The saved row doubles as the mark that Esc was already given, so this source serves one
        // dialog only and the test builds a new one for each case.
        if (!titleRow.empty()) return std::nullopt;
        titleRow = screen->rowText(kDialogBox.y1, kDialogBox.x1, kDialogBox.x2);
        return escKey();
    }
    bool exhausted() const override { return !titleRow.empty(); }
};

TEST(FileSelection, TitleShowsFolderAndPatternAndEscRestoresEverything)
{
    struct Case {
        std::string mask;
        std::string title;
    } cases[] = {
        {"/*.nothing", " /*.nothing "}, // the root: no doubled separator
        {"/usr/", " /usr/*.* "},
    };
    for (const Case& c : cases) {
        kubel::ManualClock clock;
        TitleCatcher keys;
        Console console(clock, keys);
        keys.screen = &console.screen();
        const fs::path before = fs::current_path();
        const auto cells = console.screen().cells();
        EXPECT_EQ(fileSelectionBox(console, c.mask), "");
        EXPECT_NE(keys.titleRow.find(c.title), std::string::npos) << keys.titleRow;
        EXPECT_EQ(console.screen().cells(), cells);
        EXPECT_EQ(fs::current_path(), before);
    }
}

TEST_F(Dialogs, FileSelectionWithoutMaskDirectoryListsTheWorkingDirectory)
{
    TempFolder t;
    t.file("A.KOR");
    const fs::path before = fs::current_path();
    fs::current_path(t.path);
    keys.extended(scan::kRight).enter();
    std::string chosen = fileSelectionBox(console, "*.kor");
    // Goes back before the checks and before the temporary folder is removed, so neither this
    // cleanup nor a later test works from a deleted directory.
    fs::current_path(before);
    EXPECT_EQ(chosen, (fs::weakly_canonical(t.path) / "A.KOR").string());
}

TEST_F(Dialogs, FileSelectionOnAMissingDirectoryReturnsEmpty)
{
    // A missing folder gives the same empty string as Esc does, and no key is waited for.
    EXPECT_EQ(fileSelectionBox(console, "/no/such/folder/*.kor"), "");
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST(MessageBox, WrapsAtBlanksAndCutsOverlongWords)
{
    // "eins zwei" is exactly 9 wide and still fits; the blank at the break is dropped. A word
    // longer than the width is cut into full pieces, and an empty text gives one empty row, not
    // none.
    EXPECT_EQ(wrapText("eins zwei drei", 9), (std::vector<std::string>{"eins zwei", "drei"}));
    EXPECT_EQ(wrapText("abcdefghijk x", 4), (std::vector<std::string>{"abcd", "efgh", "ijk", "x"}));
    EXPECT_EQ(wrapText("", 4), (std::vector<std::string>{""}));
}

// A key source that keeps the screen as it stands when the program waits.
class ScreenAtWait final : public KeySource {
public:
    // Keeps a reference to the caller's pointer, not its value: the pointer is still null while
    // the console is being built and is set only afterwards.
    explicit ScreenAtWait(const Screen*& screen) : screen_(screen) {}
    std::optional<KeyEvent> poll() override
    {
        if (!screen_ || seen) return std::nullopt;
        // Copies the whole screen, as the message box restores the cells before it returns.
        seen = *screen_;
        return escKey();
    }
    std::optional<Screen> seen;

private:
    const Screen*& screen_;
};

TEST(MessageBox, ShowsTheWholeTextAndRestoresTheScreen)
{
    kubel::ManualClock clock;
    const Screen* watched = nullptr;
    ScreenAtWait keys(watched);
    Console console(clock, keys);
    watched = &console.screen();
    const auto before = console.screen().cells();
    const std::string name(40, 'N');
    showMessageBox(console, name + ".KOR kann nicht gespeichert werden; der Text bleibt im Editor.");
    ASSERT_TRUE(keys.seen);
    // Two rows of text, then the prompt: the window starts on row 18.
    const std::string first = name + ".KOR kann nicht gespeichert";
    // The text area is 72 columns wide. The first row takes 67 characters, and " werden;" would
    // bring it to 75, so that word starts the second row.
    EXPECT_EQ(keys.seen->rowText(19, 5, 76), first + std::string(72 - first.size(), ' '));
    EXPECT_EQ(keys.seen->rowText(20, 5, 38), "werden; der Text bleibt im Editor.");
    EXPECT_EQ(keys.seen->rowText(21, 5, 30), "Weiter mit einer Taste ...");
    EXPECT_EQ(keys.seen->rowText(18, 4, 4), "\xC9");
    EXPECT_EQ(console.screen().cells(), before);
}

} // namespace
} // namespace korvel
