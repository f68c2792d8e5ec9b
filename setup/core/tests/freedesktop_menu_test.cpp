/*
 * Checks that a program manager command string turns into freedesktop.org menu files: a .directory
 * file for the group, a .desktop file for each item and a .menu file that ties them together. A
 * test calls initiate, which has to succeed first, then passes execute the bracketed commands and
 * reads the written files back from a temporary data and config folder. Two tests also hand the
 * results to desktop-file-validate or gio when the build knows where these are, because matching
 * text alone does not prove that a desktop accepts it.
 */
#include "setup/core/freedesktop_menu.h"
#include "setup/core/tests/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

namespace fs = std::filesystem;
using namespace setup;
using namespace setup::test;

namespace {

// Gives each test its own folder with the data and config paths below it. Neither is created here,
// so a test can see when the menu code first writes to them.
class Menu : public ::testing::Test {
protected:
    // Besides the two folders, the options name the programs that need a terminal, here korvel,
    // and the known descriptions: the first text becomes GenericName and the second Comment.
    FreedesktopMenu::Options options()
    {
        return {{temp.path() / "data", temp.path() / "config"},
                {"korvel"},
                {{"tovk", {"Messen und Steuern", "Messen, Steuern und Programmieren mit dem Kubel"}}}};
    }
    TemporaryFolder temp;
};

// Single quotes keep the shell from reading spaces, % or $ in a path. The path must not hold a
// single quote itself, as that would end the quoting.
std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// The exit code of a shell command line; its output goes to `output`.
int run(const std::string& command, const fs::path& output)
{
    // The output file is redirected first and stderr then joined to it, so error text lands in the
    // file as well. The result is a wait status and not an exit code; a shell ended by a signal
    // yields -1, which no expected code equals.
    const int status = std::system((command + " >" + quoted(output) + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(Menu, GroupBecomesDirectoryMenuAndOneEntryPerItem)
{
    const fs::path programs = temp.path() / "DIEKUBEL";
    writeFile(programs / "tovk", "x");
    // The execute permission separates a program from a document: tovk gets it and is started
    // directly, while LIESMICH.TXT stays without it and is opened through xdg-open.
    fs::permissions(programs / "tovk", fs::perms::owner_exec, fs::perm_options::add);
    writeFile(programs / "tovk.png", "png");
    writeFile(programs / "LIESMICH.TXT", "text");
    FreedesktopMenu menu(options());
    ASSERT_TRUE(menu.initiate());
    EXPECT_FALSE(fs::exists(temp.path() / "data")); // a cancel after the initiate leaves nothing behind
    ASSERT_TRUE(menu.execute("[CreateGroup(Varnat)][AddItem(" + programs.string() + "/tovk)][AddItem(" +
                             programs.string() + "/korvel)][AddItem(" + programs.string() + "/LIESMICH.TXT)]"));

    // The file name is built from the group name in lower case after "kubel-". The group has no
    // picture of its own and shows the PNG that lies beside its item tovk.
    EXPECT_EQ(readFile(temp.path() / "data/desktop-directories/kubel-varnat.directory"),
              "[Desktop Entry]\nType=Directory\nName=Varnat\nComment=Programme für den Kubel\nIcon=" +
                  (programs / "tovk.png").string() + "\n");
    // The whole file is compared, so the order of the keys and the final newline count too. Path
    // is the program's folder, which becomes its working directory.
    EXPECT_EQ(readFile(temp.path() / "data/applications/kubel-varnat-tovk.desktop"),
              "[Desktop Entry]\nType=Application\nName=tovk\nGenericName=Messen und Steuern\n"
              "Comment=Messen, Steuern und Programmieren mit dem Kubel\nExec=\"" +
                  programs.string() + "/tovk\"\nPath=" + programs.string() +
                  "\nIcon=" + (programs / "tovk.png").string() + "\nTerminal=false\nCategories=Education;\n");
    // korvel was never written to disk, yet it gets an entry; Terminal=true follows from its name
    // in the options. There is no korvel.png, and then the Icon line is left out instead of
    // pointing to a missing picture.
    const std::string korvel = readFile(temp.path() / "data/applications/kubel-varnat-korvel.desktop");
    EXPECT_NE(korvel.find("Terminal=true\n"), std::string::npos);
    EXPECT_EQ(korvel.find("Icon="), std::string::npos);
    // A text is opened, not run.
    const std::string text = readFile(temp.path() / "data/applications/kubel-varnat-liesmich.desktop");
    EXPECT_NE(text.find("\nExec=xdg-open \"" + programs.string() + "/LIESMICH.TXT\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Terminal=false\n"), std::string::npos);
    const std::string merged = readFile(temp.path() / "config/menus/applications-merged/kubel-varnat.menu");
    EXPECT_TRUE(merged.starts_with("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                                   " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"))
        << merged;
    // The menu refers to the other files by bare name, so these names have to match the files
    // written above exactly, or the group would show up empty or without its title.
    EXPECT_NE(merged.find("<Name>Varnat</Name>"), std::string::npos);
    EXPECT_NE(merged.find("<Directory>kubel-varnat.directory</Directory>"), std::string::npos);
    EXPECT_NE(merged.find("<Filename>kubel-varnat-tovk.desktop</Filename>"), std::string::npos);
    EXPECT_NE(merged.find("<Filename>kubel-varnat-korvel.desktop</Filename>"), std::string::npos);
}

TEST(DesktopExec, ShellAndFieldCharactersStayPartOfTheOneArgument)
{
    // After the string escapes are read back, the launcher sees one quoted
    // argument in which only \" \` \$ \\ are escapes.
    EXPECT_EQ(desktopExecArgument("/a b/x;rm -rf ~&"), "\"/a b/x;rm -rf ~&\"");
    EXPECT_EQ(desktopExecArgument("/x/$(id)`id`\"q\\"), "\"/x/\\$(id)\\`id\\`\\\"q\\\\\"");
    // A single % would start a field code such as %u, which the launcher replaces; doubled, it
    // stands for itself.
    EXPECT_EQ(desktopExecArgument("/x/100%u"), "\"/x/100%%u\"");
    // Two layers of escaping add up: the argument quoting turns the one backslash into two, and
    // the string escaping turns these into four. Leaving out either layer would change the path
    // that is started.
    EXPECT_EQ(desktopEntryString(desktopExecArgument("/x/a\\b")), "\"/x/a\\\\\\\\b\"");
    // A raw line break would end the value and let the rest be read as a new key.
    EXPECT_EQ(desktopEntryString("two\nlines"), "two\\nlines");
}

TEST_F(Menu, FolderThatCannotBeWrittenFailsTheInitiate)
{
    // With a file in this place no folder can be created below it. initiate has to notice that
    // already, before any files are copied on the strength of its answer.
    writeFile(temp.path() / "data", "a file, not a folder");
    FreedesktopMenu menu(options());
    EXPECT_FALSE(menu.initiate());
    // After a failed initiate even a command string that is valid in itself is refused.
    EXPECT_FALSE(menu.execute("[CreateGroup(Varnat)]"));
}

TEST_F(Menu, CommandsItDoesNotKnowFailTheExecute)
{
    FreedesktopMenu menu(options());
    ASSERT_TRUE(menu.initiate());
    EXPECT_FALSE(menu.execute("[AddItem(/x/tovk)]"));                    // no group yet
    // One bad command fails the whole string, although the command before it is valid.
    EXPECT_FALSE(menu.execute("[CreateGroup(V)][DeleteGroup(V)]"));      // unknown command
    EXPECT_FALSE(menu.execute("[CreateGroup(V)][AddItem(relative/x)]")); // not a full path
    // The failures above do not end the connection; the same menu object still carries out a valid
    // string.
    EXPECT_TRUE(menu.execute("[CreateGroup(V)]"));
}

TEST_F(Menu, ProgramInAFolderWithPercentIsValidAndStartsThroughGLib)
{
#if !defined(SETUP_DESKTOP_FILE_VALIDATE) || !defined(SETUP_GIO)
    GTEST_SKIP() << "desktop-file-validate or gio is not installed";
#else
    // The program tells through a FIFO that it ran, and where: reading it
    // waits for the program without a sleep.
    const fs::path fifo = temp.path() / "ran";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The name combines a field code, a space and an equals sign, characters that could break the
    // Exec line or the reading of a key and its value.
    const fs::path programs = temp.path() / "100%u Physik=neu";
    writeFile(programs / "tovk", "#!/bin/sh\necho \"$PWD\" > " + quoted(fifo) + "\n");
    fs::permissions(programs / "tovk", fs::perms::owner_exec, fs::perm_options::add);
    FreedesktopMenu menu(options());
    ASSERT_TRUE(menu.initiate());
    ASSERT_TRUE(menu.execute("[CreateGroup(Varnat)][AddItem(" + (programs / "tovk").string() + ")]"));
    const fs::path entry = temp.path() / "data/applications/kubel-varnat-tovk.desktop";
    const fs::path output = temp.path() / "output";

    EXPECT_EQ(run(std::string(SETUP_DESKTOP_FILE_VALIDATE) + " " + quoted(entry), output), 0) << readFile(output);
    // The validator can exit with 0 and still print warnings or hints, so silence is checked
    // separately.
    EXPECT_EQ(readFile(output), "");
    ASSERT_EQ(run(std::string(SETUP_GIO) + " launch " + quoted(entry), output), 0) << readFile(output);
    // Opening a FIFO for reading blocks until a writer opens it, which happens when the script
    // runs. If it never does, timeout ends cat after ten seconds with a non-zero code, so the test
    // cannot hang.
    ASSERT_EQ(run("timeout 10 cat " + quoted(fifo), output), 0) << "the program did not start";
    // The script reports its working directory, so this proves that the Path key arrived with its
    // %u intact; the newline comes from echo.
    EXPECT_EQ(readFile(output), programs.string() + "\n");
#endif
}

TEST_F(Menu, EveryEntryIsDescribedInGermanAndValid)
{
    const fs::path programs = temp.path() / "DIEKUBEL";
    // Both are executable, but the options describe only tovk. werkzeug takes the path for unknown
    // programs and LIESMICH.TXT the one for documents.
    for (const char* name : {"tovk", "werkzeug"}) {
        writeFile(programs / name, "x");
        fs::permissions(programs / name, fs::perms::owner_exec, fs::perm_options::add);
    }
    writeFile(programs / "LIESMICH.TXT", "text");
    FreedesktopMenu menu(options());
    ASSERT_TRUE(menu.initiate());
    ASSERT_TRUE(menu.execute("[CreateGroup(Physik 10b)][AddItem(" + (programs / "tovk").string() + ")][AddItem(" +
                             (programs / "werkzeug").string() + ")][AddItem(" + (programs / "LIESMICH.TXT").string() +
                             ")]"));
    // The space in "Physik 10b" becomes a hyphen in the file names, giving kubel-physik-10b, while
    // the Comment text below keeps the name as it was typed.
    const fs::path applications = temp.path() / "data/applications";
    const std::string tovk = readFile(applications / "kubel-physik-10b-tovk.desktop");
    EXPECT_NE(tovk.find("\nName=tovk\nGenericName=Messen und Steuern\n"
                        "Comment=Messen, Steuern und Programmieren mit dem Kubel\n"),
              std::string::npos)
        << tovk;
    // Items the kit does not know get plain descriptions of what they are.
    const std::string other = readFile(applications / "kubel-physik-10b-werkzeug.desktop");
    EXPECT_NE(other.find("\nGenericName=Programm\nComment=Programm aus der Gruppe Physik 10b\n"), std::string::npos)
        << other;
    const std::string text = readFile(applications / "kubel-physik-10b-liesmich.desktop");
    EXPECT_NE(text.find("\nGenericName=Dokument\nComment=Öffnet LIESMICH.TXT\n"), std::string::npos) << text;
#ifdef SETUP_DESKTOP_FILE_VALIDATE
    const fs::path output = temp.path() / "output";
    // Going through the folder instead of a list of names also covers an entry that the checks
    // above do not mention.
    for (const auto& entry : fs::directory_iterator(applications)) {
        EXPECT_EQ(run(std::string(SETUP_DESKTOP_FILE_VALIDATE) + " " + quoted(entry.path()), output), 0)
            << entry.path() << readFile(output);
        EXPECT_EQ(readFile(output), "") << entry.path();
    }
    EXPECT_EQ(run(std::string(SETUP_DESKTOP_FILE_VALIDATE) + " " +
                      quoted(temp.path() / "data/desktop-directories/kubel-physik-10b.directory"),
                  output),
              0)
        << readFile(output);
#endif
}
