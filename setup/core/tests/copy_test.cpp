/*
 * Tests the installer's copy step on real folders: a test writes a source folder with its
 * SETUP.LOG, runs the step, then compares the target files, the recorded messages and the target
 * names shown. The CopyStep tests go through the Installer, creating the target before copying,
 * while the Expansion tests call copyWithExpansion directly on single files. A bad entry costs a
 * message and the error flag, yet copyFiles still returns true; false is expected only when the
 * source folder or its list is unusable.
 */
#include "setup/core/file_copy.h"
#include "setup/core/installer.h"
#include "setup/core/tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;
using namespace setup;
using namespace setup::test;

namespace {

// GoogleTest builds a new fixture for each test, so the folders, recorded messages and error flag
// start fresh. Within one test they accumulate over repeated calls of copy().
class CopyStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(disk());
        fs::create_directories(target());
    }
    fs::path disk() const { return temp.path() / "disk"; }
    fs::path target() const { return temp.path() / "target"; }
    // Runs steps 2 and 3 in the order the installer needs, since copying relies on the target
    // folder set by createTargetFolders. The check is an EXPECT because ASSERT macros cannot be
    // used in a function that returns a value.
    bool copy(const std::string& sourceText)
    {
        EXPECT_TRUE(installer.createTargetFolders(target().string()));
        return installer.copyFiles(sourceText, [this](const std::string& name) { shown.push_back(name); });
    }

    TemporaryFolder temp;
    RecordingMessages messages;
    RecordingProgramManager manager;
    // Holds references to the two recorders, so it must stay declared after them: members are
    // built in declaration order and destroyed in reverse.
    Installer installer{messages, manager};
    std::vector<std::string> shown;
};

} // namespace

TEST_F(CopyStep, SubFolderPatternCreatesTheFolderAndCopiesEveryMatchUnderItsExpandedName)
{
    const std::string program = "#!/bin/sh\necho tovk\n";
    const std::string demo = sampleData(300);
    // One list covers three cases: a plain file, a compressed file and a wildcard in a sub-folder.
    // The pattern's upper-case TV_ must also match blink.tv_.
    writeFile(disk() / "SETUP.LOG", "[SETUP]\r\n1=tovk\r\n2=korve_\r\n3=BEISPIEL\\*.TV_\r\n");
    writeFile(disk() / "tovk", program);
    fs::permissions(disk() / "tovk", fs::perms::owner_exec, fs::perm_options::add);
    writeFile(disk() / "korve_", szddLiterals("korvel data", 'l'));
    writeFile(disk() / "BEISPIEL" / "AMPEL.TV_", szddLiterals(demo, 'K'));
    writeFile(disk() / "BEISPIEL" / "blink.tv_", szddLiterals("blink", 'k'));
    writeFile(disk() / "BEISPIEL" / "LIES.TXT", "not listed");

    // The trailing slash is deliberate: sourceFolder() must report the folder without it.
    ASSERT_TRUE(copy(disk().string() + "/"));

    EXPECT_EQ(installer.sourceFolder(), disk().string());
    EXPECT_EQ(readFile(target() / "tovk"), program);
    EXPECT_NE(fs::status(target() / "tovk").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(readFile(target() / "korvel"), "korvel data");
    EXPECT_EQ(readFile(target() / "BEISPIEL" / "AMPEL.TVK"), demo);
    EXPECT_EQ(readFile(target() / "BEISPIEL" / "blink.tvk"), "blink");
    EXPECT_FALSE(fs::exists(target() / "BEISPIEL" / "LIES.TXT"));
    EXPECT_FALSE(fs::exists(target() / "korve_"));
    const std::string t = installer.targetFolder();
    // The names shown are the expanded ones, korve_ with the stored letter l giving korvel. AMPEL
    // comes before blink because the listing is in byte order and A (0x41) sorts before b (0x62).
    EXPECT_EQ(shown,
              (std::vector<std::string>{t + "tovk", t + "korvel", t + "BEISPIEL/AMPEL.TVK", t + "BEISPIEL/blink.tvk"}));
    // The streamed operand is evaluated only when the check fails, so texts[0] is read only if a
    // message exists.
    EXPECT_TRUE(messages.texts.empty()) << messages.texts[0];
    EXPECT_FALSE(installer.errorFlag());
}

TEST_F(CopyStep, NamesOfADiskMountedInLowerCaseAreFound)
{
    // List file, section and sub-folder are all lower case here, while the entry says BEISPIEL. In
    // the target the folder takes the entry's spelling and the file keeps the disk's, giving
    // BEISPIEL/ampel.tvk.
    writeFile(disk() / "setup.log", "[setup]\n1=BEISPIEL\\*.TVK\n");
    writeFile(disk() / "beispiel" / "ampel.tvk", "x");
    ASSERT_TRUE(copy(disk().string()));
    EXPECT_EQ(readFile(target() / "BEISPIEL" / "ampel.tvk"), "x");
}

TEST_F(CopyStep, MissingListOrEmptyFirstKeyStopsWithItsMessage)
{
    // In turn: no list file, an empty key 1, a missing key 1, and a list without the SETUP
    // section. Reading stops at the first empty value, so 2=tovk is never reached and the list
    // counts as empty.
    for (const char* list : {"", "[SETUP]\n1=\n2=tovk\n", "[SETUP]\n2=tovk\n", "[ANDERS]\n1=tovk\n"}) {
        messages.texts.clear();
        // Removes the list of the previous pass, so that the empty string really stands for a
        // missing file.
        fs::remove(disk() / "SETUP.LOG");
        if (*list != '\0') writeFile(disk() / "SETUP.LOG", list);
        writeFile(disk() / "tovk", "x");
        EXPECT_FALSE(copy(disk().string())) << list;
        EXPECT_EQ(messages.texts, std::vector<std::string>{"SETUP.LOG nicht vorhanden!"}) << list;
        EXPECT_FALSE(fs::exists(target() / "tovk"));
    }
}

TEST_F(CopyStep, SourceFolderThatDoesNotExistStops)
{
    EXPECT_FALSE(copy((temp.path() / "nirgends").string()));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Verzeichnis konnte nicht gefunden werden!"});
    EXPECT_TRUE(installer.errorFlag());
}

TEST_F(CopyStep, EntriesThatLeaveTheFoldersCopyNothingAndTheRestGoesOn)
{
    writeFile(temp.path() / "geheim", "secret");
    // With sub present, target/sub/../../geheim would resolve to the file beside the target
    // folder, so entry 2 has to be refused for its path and not because a folder is missing.
    fs::create_directories(target() / "sub");
    // Entry 1 climbs out directly, entry 2 goes down one level and up two, and entry 3 is
    // absolute. Entry 4 shows that the step carries on after three refusals.
    writeFile(disk() / "SETUP.LOG",
              "[SETUP]\n1=..\\geheim\n2=sub\\..\\..\\geheim\n3=" + temp.path().string() + "/geheim\n4=tovk\n");
    writeFile(disk() / "tovk", "x");

    ASSERT_TRUE(copy(disk().string()));

    EXPECT_EQ(messages.texts.size(), 3u);
    EXPECT_EQ(messages.texts[0],
              "Eintrag ..\\geheim in SETUP.LOG zeigt aus dem Verzeichnis heraus und wird übersprungen!");
    EXPECT_FALSE(fs::exists(target() / "geheim"));
    EXPECT_FALSE(fs::exists(target() / "sub" / "geheim"));
    EXPECT_EQ(readFile(temp.path() / "geheim"), "secret");
    EXPECT_EQ(readFile(target() / "tovk"), "x");
    EXPECT_TRUE(installer.errorFlag());
}

TEST_F(CopyStep, SymbolicLinksOnTheDiskAreSkippedWithAMessage)
{
    const fs::path outside = temp.path() / "privat";
    writeFile(outside / "id_rsa", "secret key");
    fs::create_symlink(outside / "id_rsa", disk() / "link.txt");
    fs::create_symlink(outside, disk() / "DIR");
    writeFile(disk() / "echt.txt", "real");
    // The links are reached in three ways: by exact name, as a folder on the way to a pattern, and
    // as a match of a wildcard. The last also matches echt.txt, which must still be copied.
    writeFile(disk() / "SETUP.LOG", "[SETUP]\n1=link.txt\n2=DIR\\*\n3=*.txt\n");

    ASSERT_TRUE(copy(disk().string()));

    const std::string link = (disk() / "link.txt").string();
    // link.txt is reported twice because two entries name it. For DIR the message names the folder
    // itself, and nothing behind it is looked up or copied.
    EXPECT_EQ(messages.texts, (std::vector<std::string>{
                                  link + " ist ein symbolischer Verweis und wird übersprungen!",
                                  (disk() / "DIR").string() + " ist ein symbolischer Verweis und wird übersprungen!",
                                  link + " ist ein symbolischer Verweis und wird übersprungen!"}));
    EXPECT_TRUE(installer.errorFlag());
    EXPECT_FALSE(fs::exists(target() / "link.txt"));
    EXPECT_FALSE(fs::exists(target() / "DIR" / "id_rsa"));
    EXPECT_EQ(readFile(target() / "echt.txt"), "real");
}

TEST_F(CopyStep, FolderInTheTargetThatIsALinkIsNotWrittenThrough)
{
    const fs::path elsewhere = temp.path() / "anderswo";
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere, target() / "BEISPIEL");
    // The link sits one level above the last folder, so checking SUB alone would not be enough.
    // The empty folder at the end also proves that SUB was not created through the link.
    writeFile(disk() / "BEISPIEL" / "SUB" / "AMPEL.TVK", "x");
    writeFile(disk() / "SETUP.LOG", "[SETUP]\n1=BEISPIEL\\SUB\\AMPEL.TVK\n");

    ASSERT_TRUE(copy(disk().string()));

    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"Verzeichnis " + installer.targetFolder() +
                                       "BEISPIEL ist ein symbolischer Verweis; Setup schreibt nicht hinein!"});
    EXPECT_TRUE(installer.errorFlag());
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(CopyStep, ControlCharactersFromTheDiskAreShownEscaped)
{
    // Entry 1 carries control characters itself and is refused. Entry 2 is harmless text, but it
    // matches a file whose name holds an escape character; that file is copied, and only its
    // displayed name is escaped.
    writeFile(disk() / "SETUP.LOG", "[SETUP]\n1=\x1b]0;x\x07\n2=*.txt\n");
    writeFile(disk() / "a\x1b[2Jb.txt", "x");

    ASSERT_TRUE(copy(disk().string()));

    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"Eintrag \\x1b]0;x\\x07 in SETUP.LOG ist ungültig und wird übersprungen!"});
    EXPECT_EQ(shown, std::vector<std::string>{installer.targetFolder() + "a\\x1b[2Jb.txt"});
    EXPECT_EQ(readFile(target() / "a\x1b[2Jb.txt"), "x"); // the file itself keeps its name
}

TEST_F(CopyStep, DamagedCompressedFileIsReportedAndLeavesNoHalfFile)
{
    std::string damaged = szddLiterals(sampleData(200), 'l');
    damaged.resize(damaged.size() - 40);
    // A plain name that finds nothing is reported as not copied, whereas the pattern *.XYZ without
    // matches passes silently. Hence three entries but two messages.
    writeFile(disk() / "SETUP.LOG", "[SETUP]\n1=korve_\n2=fehlt\n3=*.XYZ\n");
    writeFile(disk() / "korve_", damaged);
    writeFile(target() / "korvel", "previous version");

    ASSERT_TRUE(copy(disk().string()));

    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"Datei " + (disk() / "korve_").string() + " konnte nicht kopiert werden!",
                                        "Datei " + disk().string() + "/fehlt konnte nicht kopiert werden!"}));
    EXPECT_EQ(readFile(target() / "korvel"), "previous version");
    // The iterator also returns names starting with a dot, so a temporary file left behind would
    // make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(target()), fs::directory_iterator()), 1);
}

TEST_F(CopyStep, AnInstalledFileWithoutWritePermissionIsNotReplaced)
{
    writeFile(disk() / "SETUP.LOG", "[SETUP]\n1=LIESMICH.TXT\n");
    writeFile(disk() / "LIESMICH.TXT", "new");
    writeFile(target() / "LIESMICH.TXT", "kept by the teacher");
    // Renaming over a file needs write permission on its folder, not on the file, so a copy that
    // ends in a rename would replace this one unless its own permissions were respected.
    fs::permissions(target() / "LIESMICH.TXT", fs::perms::owner_read | fs::perms::group_read);

    ASSERT_TRUE(copy(disk().string()));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Datei " + (disk() / "LIESMICH.TXT").string() +
                                                       " konnte nicht kopiert werden!"});
    EXPECT_TRUE(installer.errorFlag());
    EXPECT_EQ(readFile(target() / "LIESMICH.TXT"), "kept by the teacher");
    fs::permissions(target() / "LIESMICH.TXT", fs::perms::owner_all);
}

TEST_F(CopyStep, CompressedFileWithCutOffHeaderIsDamaged)
{
    // The signature promises a compressed file; without the rest of the
    // header there is nothing to expand, and the raw bytes are no program.
    writeFile(disk() / "SETUP.LOG", "[SETUP]\n1=korve_\n");
    // The headers are the bare 8-byte signature, the signature with two more bytes but no length,
    // and the shorter variant with one byte after its signature. The literal is split before A
    // because \x33A would be read as a single hex escape.
    for (std::string header : {std::string("SZDD\x88\xF0\x27\x33", 8),
                               std::string("SZDD\x88\xF0\x27\x33"
                                           "A"
                                           "l",
                                           10),
                               std::string("SZ \x88\xF0\x27\x33\xD1\x07", 9)}) {
        messages.texts.clear();
        writeFile(disk() / "korve_", header);
        ASSERT_TRUE(copy(disk().string()));
        EXPECT_EQ(messages.texts,
                  std::vector<std::string>{"Datei " + (disk() / "korve_").string() + " konnte nicht kopiert werden!"})
            << header.size();
        EXPECT_TRUE(installer.errorFlag());
        EXPECT_TRUE(fs::is_empty(target())) << header.size();
    }
}

// Checks expansion against data from a separate compressor instead of the test helper. The build
// must define SETUP_MSCOMPRESS as the tool's command; otherwise the test is skipped.
TEST(Expansion, FileCompressedByMscompressExpandsToTheSameBytes)
{
#ifndef SETUP_MSCOMPRESS
    GTEST_SKIP() << "mscompress is not installed";
#else
    TemporaryFolder temp;
    const std::string original = sampleData(100000);
    writeFile(temp.path() / "korvel", original);
    const std::string command = std::string(SETUP_MSCOMPRESS) + " '" + (temp.path() / "korvel").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_LT(fs::file_size(temp.path() / "korvel_"), original.size()); // matches were used
    ASSERT_TRUE(copyWithExpansion(temp.path() / "korvel_", temp.path() / "expanded"));
    EXPECT_EQ(readFile(temp.path() / "expanded"), original);
#endif
}

TEST(Expansion, UncompressedFilesOfAnySizeAreCopiedUnchanged)
{
    TemporaryFolder temp;
    // The second and third inputs are only beginnings of a signature, 2 and 6 bytes long, so they
    // count as plain data, unlike the whole signature of 8 bytes that marks a damaged file. Since
    // out is reused, later passes also replace an existing file.
    for (std::string data : {std::string(), std::string("SZ"), std::string("SZDD\x88\xF0", 6), sampleData(5000)}) {
        writeFile(temp.path() / "in", data);
        ASSERT_TRUE(copyWithExpansion(temp.path() / "in", temp.path() / "out"));
        EXPECT_EQ(readFile(temp.path() / "out"), data);
    }
}

TEST_F(CopyStep, ANameOfTheFullLengthIsInstalled)
{
    const std::string name = std::string(251, 'n') + ".TVK"; // 255 bytes, the most a name may have
    // The temporary name adds a dot and a 13-byte suffix, 269 bytes in all, so it must be cut to
    // 255 or the file could not be created. The second entry names the same file again, and the
    // target must still hold just one.
    writeFile(disk() / "SETUP.LOG", "[SETUP]\r\n1=" + name + "\r\n2=*.TVK\r\n");
    writeFile(disk() / name, "lang");
    ASSERT_TRUE(copy(disk().string()));
    EXPECT_EQ(readFile(target() / name), "lang");
    EXPECT_TRUE(messages.texts.empty()) << messages.texts[0];
    EXPECT_EQ(std::distance(fs::directory_iterator(target()), fs::directory_iterator()), 1);

    // In a sub-folder the entry is longer than any one name; a cut entry
    // would name another file.
    writeFile(disk() / "SETUP.LOG", "[SETUP]\r\n1=BEISPIEL\\" + name + "\r\n");
    writeFile(disk() / "BEISPIEL" / name, "im Ordner");
    // The entry is 9 + 255 = 264 bytes long. Cut to 255 it would keep 246 bytes of the name, which
    // is exactly this decoy file.
    writeFile(disk() / "BEISPIEL" / name.substr(0, 246), "ein anderer");
    ASSERT_TRUE(copy(disk().string()));
    EXPECT_EQ(readFile(target() / "BEISPIEL" / name), "im Ordner");
    EXPECT_FALSE(fs::exists(target() / "BEISPIEL" / name.substr(0, 246)));
    EXPECT_TRUE(messages.texts.empty()) << messages.texts[0];
}

// A folder and files whose names differ only in case: a file entry takes
// the exact name, else the first file in byte order, never the folder.
TEST_F(CopyStep, AFileEntryTakesTheExactNameOrTheFirstFileNeverAFolder)
{
    // Needs a file system that tells case apart, because the names below would otherwise collide.
    // Entry 1 has an exact match, entry 2 must pass over the file MESS to reach the folder mess,
    // and entry 3 matches two files only by ignoring case.
    writeFile(disk() / "SETUP.LOG", "[SETUP]\r\n1=Ampel.Kor\r\n2=MESS\\ampel.kor\r\n3=liesmich.txt\r\n");
    writeFile(disk() / "LiesMich.txt", "gemischt");
    writeFile(disk() / "LIESMICH.TXT", "gross");
    fs::create_directories(disk() / "AMPEL.KOR");
    writeFile(disk() / "ampel.kor", "klein");
    writeFile(disk() / "Ampel.Kor", "genau");
    fs::create_directories(disk() / "mess");
    writeFile(disk() / "MESS", "eine Datei, kein Ordner");
    writeFile(disk() / "mess" / "AMPEL.KOR", "im Ordner");
    ASSERT_TRUE(copy(disk().string()));
    EXPECT_EQ(readFile(target() / "Ampel.Kor"), "genau");
    EXPECT_EQ(readFile(target() / "MESS" / "AMPEL.KOR"), "im Ordner");
    EXPECT_FALSE(fs::exists(target() / "ampel.kor"));
    // I (0x49) sorts before i (0x69), so LIESMICH.TXT is first in the listing and the search stops
    // there.
    EXPECT_EQ(readFile(target() / "LIESMICH.TXT"), "gross");
    EXPECT_FALSE(fs::exists(target() / "LiesMich.txt")) << "one name without wildcards names one file";
    EXPECT_TRUE(messages.texts.empty()) << messages.texts[0];
}
