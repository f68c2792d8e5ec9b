/*
 * Runs the setup program of the built install disk through the shell and checks its exit code,
 * both output streams and the files it leaves behind. The fixture SilentInstall gives a test two
 * temporary folders and points the XDG variables into one of them, so that menu entries stay out
 * of the real home. install() builds the usual silent command line and hands it to run(), which
 * returns an Outcome. The tests then compare the target folder with the built programs and the
 * examples of the source tree.
 */
#include "setup/core/setup_log.h"
#include "setup/core/szdd.h"
#include "setup/core/tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;
using namespace setup;
using namespace setup::test;

namespace {

const fs::path kDisk = SETUP_DISK_DIR;
const fs::path kBin = KUBEL_BIN_DIR;
const fs::path kExamples = fs::path(KUBEL_SOURCE_DIR) / "examples";

std::string quoted(const fs::path& path)
{
    // Single quotes make the shell take blanks and "$" in a path literally.
    return "'" + path.string() + "'";
}

struct Outcome {
    // Stays -1 for a command that gave no exit code, which no expected value in these tests
    // equals.
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Runs a shell command line in `folder`, with its output caught.
Outcome run(const std::string& command, const fs::path& folder, const TemporaryFolder& scratch)
{
    // The next run with the same scratch folder overwrites both files, so their contents are read
    // into the Outcome before returning.
    const fs::path out = scratch.path() / "stdout", err = scratch.path() / "stderr";
    // "&&" keeps the command from running in the wrong folder when cd fails. With /dev/null as
    // input, a program that asks for something meets end of file instead of hanging the test.
    const std::string line =
        "cd " + quoted(folder) + " && " + command + " >" + quoted(out) + " 2>" + quoted(err) + " </dev/null";
    int status = std::system(line.c_str());
    // std::system returns a wait status, not an exit code: exit code 1 usually arrives as 256 and
    // has to be unpacked. A shell that did not exit normally gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

class SilentInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so a disk that was not built is reported
        // once and by name.
        ASSERT_TRUE(fs::is_regular_file(kDisk / "SETUP.LOG")) << "the install disk is built by setup_install_disk";
        // Written as assignments in front of the command, these variables hold for that one
        // process and leave the test's own environment alone.
        xdg = "XDG_DATA_HOME=" + quoted(temp.path() / "data") + " XDG_CONFIG_HOME=" + quoted(temp.path() / "config");
    }
    // `extra` is appended as it is, so it has to begin with a blank and bring its own quotes.
    Outcome install(const std::string& extra = "")
    {
        return run(xdg + " " + quoted(kDisk / "setup") + " --silent --target " + quoted(target()) + " --source " +
                       quoted(kDisk) + " --group Varnat" + extra,
                   temp.path(), scratch);
    }
    // Neither "ziel" nor "DIEKUBEL" exists at the start, so the installer has to create two
    // levels. The failure test blocks the upper one.
    fs::path target() const { return temp.path() / "ziel" / "DIEKUBEL"; }

    // Captured output goes to a folder of its own and does not mix with what the installer writes.
    TemporaryFolder temp, scratch;
    std::string xdg;
};

} // namespace

TEST_F(SilentInstall, DiskHoldsCompressedFilesNamedAsOnTheOriginalDisks)
{
    const auto values = SetupLog::load(kDisk / "SETUP.LOG").fileSpecifications();
    ASSERT_FALSE(values.empty());
    int compressed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kDisk)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        const SzddHeader header = readSzddHeader(entry.path());
        // The rule holds both ways: a compressed file ends in "_", and a file ending in "_" is
        // compressed.
        EXPECT_EQ(header.compressed, name.back() == '_') << name;
        if (header.compressed) {
            ++compressed;
            // The header keeps the letter that "_" replaced; without it the installer could not
            // restore a name such as AMPEL.TVK from AMPEL.TV_.
            EXPECT_NE(header.missingChar, 0) << name;
        }
    }
    // Without this count the test would also pass on a disk where nothing is compressed.
    EXPECT_GE(compressed, 1);
}

TEST_F(SilentInstall, InstallsEveryProgramAndTheMenuGroup)
{
    const Outcome result = install();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, "Die Installation ist abgeschlossen.\nDie Dateien liegen in " + target().string() +
                                 ".\nDie Programmgruppe Varnat ist eingerichtet.\n");
    for (const char* program : {"tovk", "korvel", "tovk-run", "kubel-sim"}) {
        ASSERT_TRUE(fs::exists(target() / program)) << program;
        // Comparing with the build folder shows that the program came through the disk unchanged,
        // whether it was compressed there or not.
        EXPECT_EQ(readFile(target() / program), readFile(kBin / program)) << program;
        // Equal contents are not enough: without the owner's execute bit the menu entry could not
        // start the program.
        EXPECT_NE(fs::status(target() / program).permissions() & fs::perms::owner_exec, fs::perms::none);
    }
    EXPECT_TRUE(fs::exists(target() / "LIESMICH.TXT"));
    // The installer itself stays on the disk.
    EXPECT_FALSE(fs::exists(target() / "setup"));
    EXPECT_TRUE(fs::exists(temp.path() / "data/desktop-directories/kubel-varnat.directory"));
    EXPECT_TRUE(fs::exists(temp.path() / "config/menus/applications-merged/kubel-varnat.menu"));
    const std::string entry = readFile(temp.path() / "data/applications/kubel-varnat-korvel.desktop");
    // The path is quoted inside Exec, so that a target folder with blanks remains one argument.
    EXPECT_NE(entry.find("Exec=\"" + (target() / "korvel").string() + "\""), std::string::npos) << entry;
    EXPECT_NE(entry.find("Terminal=true"), std::string::npos);
    EXPECT_NE(entry.find("Icon=" + (target() / "korvel.png").string()), std::string::npos);
    // The leading line break ties "Name=" to the start of a line; otherwise the end of
    // "GenericName=" would match as well.
    EXPECT_NE(entry.find("\nName=korvel\nGenericName=Korvel-Werkbank\n"
                         "Comment=Editor und Compiler für Kubel-Programme\n"),
              std::string::npos)
        << entry;
    EXPECT_NE(readFile(temp.path() / "data/applications/kubel-varnat-tovk.desktop")
                  .find("\nComment=Messen, Steuern und Programmieren mit dem Kubel\n"),
              std::string::npos);
    // What was compressed on the disk arrives expanded, byte for byte.
    EXPECT_EQ(readFile(target() / "korvel.tab"), readFile(kExamples / "korvel" / "korvel.tab"));
    for (const auto& example : fs::directory_iterator(kExamples / "tovk")) {
        if (example.path().extension() != ".TVK") continue;
        const fs::path installed = target() / "BEISPIEL" / example.path().filename();
        // Fatal, so that a missing file is reported as missing and not as a difference in
        // contents.
        ASSERT_TRUE(fs::exists(installed)) << installed;
        EXPECT_EQ(readFile(installed), readFile(example.path())) << installed;
    }
}

TEST_F(SilentInstall, InstalledProgramsRunFromTheTarget)
{
    ASSERT_EQ(install().exitCode, 0);
    for (const auto& source : fs::directory_iterator(kExamples / "korvel")) {
        if (source.path().extension() != ".KOR") continue;
        // The names come from the source tree, but the compiler is given the installed copies
        // below KORVEL, with the target as working folder.
        const Outcome compiled =
            run("./korvel --compile KORVEL/" + source.path().filename().string(), target(), scratch);
        EXPECT_EQ(compiled.exitCode, 0) << source.path() << compiled.output << compiled.errors;
    }
    // The smallest program there is must run to its end.
    const fs::path empty = target() / "LEER.TVK";
    // A complete program file with its header lines, CR LF line ends and nothing between PROGRAMM
    // and ENDE. "Datei=" names the file's own path.
    writeFile(empty, "[Tovik]\r\nDatei=" + empty.string() +
                         "\r\nName=Leer\r\nDatum=\r\nKlasse=\r\nInfo=\r\nDelay=10\r\n"
                         "Version=1.10\r\nAutor=\r\nLine=10\r\nPROGRAMM\r\nENDE.\r\n");
    const Outcome ran = run("./tovk-run --simulate LEER.TVK", target(), scratch);
    EXPECT_EQ(ran.exitCode, 0) << ran.output << ran.errors;
    // An installed example runs from the target to its end; what every
    // example does is checked on the interpreter with its own clock.
    const Outcome counted = run("./tovk-run --simulate --no-delay BEISPIEL/ZAEHLER.TVK", target(), scratch);
    EXPECT_EQ(counted.exitCode, 0) << counted.errors;
    // rfind with position 0 can match at the very start alone, so this tests a prefix without
    // searching the rest of the output.
    EXPECT_EQ(counted.output.rfind("dezimal   1\n", 0), 0u) << counted.output;
}

TEST_F(SilentInstall, FailuresGoToStandardErrorAndExitWithOne)
{
    // A plain file called "ziel" stops the creation at the upper level. The message therefore
    // names that folder and not the full target.
    writeFile(temp.path() / "ziel", "a file where the target folder should go");
    Outcome result = install();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errors, "Verzeichnis " + (temp.path() / "ziel").string() + " konnte nicht angelegt werden!\n");

    // The brackets in this group name would end the CreateGroup command and begin an AddItem of
    // their own, so the name has to be refused.
    result = run(xdg + " " + quoted(kDisk / "setup") + " --silent --target " + quoted(temp.path() / "x") +
                     " --source " + quoted(kDisk) + " --group 'a)][AddItem(/bin/sh'",
                 temp.path(), scratch);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(fs::exists(temp.path() / "x")); // refused before anything was done
}

// Without a display the installer must still answer its command line, and
// say what to do instead of ending with Qt's abort.
TEST_F(SilentInstall, CommandLineIsAnsweredWithoutADisplay)
{
    // QT_QPA_PLATFORM is removed too, or an "offscreen" setting of the test run would give the
    // installer a display after all.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + quoted(kDisk / "setup");
    // The arguments begin with a blank because they are appended directly to the program path. The
    // text with \xA4 is split before "che" because a hex escape takes in following hex digits, and
    // "c" is one.
    const struct {
        const char* arguments;
        int exitCode;
        const char* errors;
    } cases[] = {
        {" --bogus", 1, "Unbekannte Option --bogus."},
        {" -platform offscreen --bogus", 1, "Unbekannte Option --bogus."},
        {" --target", 1, "Zur Option --target fehlt der Wert."},
        {" --silent --target /tmp/a --target /tmp/b", 1, "Die Option --target ist mehrfach angegeben."},
        {"", 1,
         "Setup findet keine grafische Oberfl\xC3\xA4"
         "che"},
        {" --help", 0, ""},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(noDisplay + c.arguments, temp.path(), scratch);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.arguments << outcome.errors;
        // The expected text is a part of the output, so usage hints around it may change freely.
        EXPECT_NE(outcome.errors.find(c.errors), std::string::npos) << c.arguments << outcome.errors;
    }
}
