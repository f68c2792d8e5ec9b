#include "setup/core/folders.h"
#include "setup/core/installer.h"
#include "setup/core/silent_install.h"
#include "setup/core/tests/test_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace fs = std::filesystem;
using namespace setup;
using namespace setup::test;

TEST(TargetFolders, NestedTargetCreatesEachPrefixAndLeavesExistingOnesAlone)
{
    TemporaryFolder temp;
    // A already exists with content before the call, so creating the prefix A has to count as
    // success and must not empty the folder.
    writeFile(temp.path() / "A" / "keep.txt", "old");
    RecordingMessages messages;
    RecordingProgramManager manager;
    Installer installer(messages, manager);

    ASSERT_TRUE(installer.createTargetFolders(temp.text() + "/A/B/C"));

    EXPECT_TRUE(fs::is_directory(temp.path() / "A" / "B" / "C"));
    EXPECT_EQ(readFile(temp.path() / "A" / "keep.txt"), "old");
    EXPECT_EQ(installer.targetFolder(), temp.text() + "/A/B/C/");
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_FALSE(installer.errorFlag());
}

TEST(TargetFolders, FailingPrefixIsNamedInTheMessage)
{
    TemporaryFolder temp;
    writeFile(temp.path() / "A", "a file where a folder should go");
    RecordingMessages messages;
    RecordingProgramManager manager;
    Installer installer(messages, manager);

    EXPECT_FALSE(installer.createTargetFolders(temp.text() + "/A/B/"));

    // One message only: the walk stops at the first prefix that fails, which is A and not the full
    // target, and B is never tried.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Verzeichnis " + temp.text() + "/A konnte nicht angelegt werden!");
    EXPECT_TRUE(installer.errorFlag());
    EXPECT_FALSE(fs::exists(temp.path() / "A" / "B"));
}

TEST(TargetFolders, ConfirmedFormsOfTheFolderTexts)
{
    // An empty optional means that the text is refused. "~" counts as the home folder only when it
    // stands alone or before a slash, so "~lehrer/x" is refused although the home folder ends in
    // that very name.
    const struct {
        const char* text;
        std::optional<std::string> confirmed;
    } cases[] = {
        {"/x/y", "/x/y/"},
        {"/x/y/", "/x/y/"},
        {"~", "/home/lehrer/"},
        {"~/", "/home/lehrer/"},
        {"~/Physik/Kubel", "/home/lehrer/Physik/Kubel/"},
        {"rel", std::nullopt}, // not the disk folder, nor wherever setup was started
        {"./rel", std::nullopt},
        {"~lehrer/x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(confirmedTargetFolder(c.text, "/home/lehrer"), c.confirmed) << c.text;
    EXPECT_EQ(confirmedSourceFolder("/media/disk/"), "/media/disk");
    EXPECT_EQ(confirmedSourceFolder("/media/disk"), "/media/disk");
    // The source form drops its final slash, so the root becomes an empty text; appending "/" and
    // a name to it gives a path from the root again.
    EXPECT_EQ(confirmedSourceFolder("/"), "");
    EXPECT_EQ(defaultTargetFolder("/home/lehrer"), "/home/lehrer/DIEKUBEL");
    // A home folder of "/" must not lead to a doubled slash as in "//DIEKUBEL".
    EXPECT_EQ(defaultTargetFolder("/"), "/DIEKUBEL");
}

TEST(TargetFolders, TildeMeansTheHomeFolderAndOtherRelativeTargetsAreRefused)
{
    TemporaryFolder temp;
    RecordingMessages messages;
    RecordingProgramManager manager;
    Installer installer(messages, manager, (temp.path() / "home").string());

    EXPECT_FALSE(installer.createTargetFolders("Physik/Kubel"));
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{
                  "Verzeichnis Physik/Kubel ist kein vollständiger Pfad! Bitte mit / oder ~/ beginnen."});
    // A relative path would have been created in the working directory of the test, so that is
    // where this looks.
    EXPECT_FALSE(fs::exists("Physik"));

    // The refusal does not spoil the installer: the same object accepts a valid target afterwards.
    // The home folder itself does not exist yet and is created along with the rest.
    ASSERT_TRUE(installer.createTargetFolders("~/Physik/Kubel"));
    EXPECT_TRUE(fs::is_directory(temp.path() / "home" / "Physik" / "Kubel"));
    EXPECT_EQ(installer.targetFolder(), (temp.path() / "home" / "Physik" / "Kubel").string() + "/");
}

TEST(SilentInstall, TargetUnderTheHomeFolderAndRefusedRelativeTarget)
{
    TemporaryFolder temp;
    writeFile(temp.path() / "disk" / "SETUP.LOG", "[SETUP]\n1=tovk\nGROUP1=tovk\n");
    writeFile(temp.path() / "disk" / "tovk", "x");
    const std::string home = (temp.path() / "home").string();
    RecordingMessages messages;
    RecordingProgramManager manager;

    // The values are target, source, group name and home folder, in this order. The result is the
    // exit code, 1 for the refused target and 0 for the complete run below.
    EXPECT_EQ(runSilentInstall({"Physik", (temp.path() / "disk").string(), "Varnat", home}, messages, manager), 1);
    EXPECT_EQ(messages.texts, std::vector<std::string>{
                                  "Verzeichnis Physik ist kein vollständiger Pfad! Bitte mit / oder ~/ beginnen."});
    EXPECT_TRUE(manager.executed.empty());

    // The recorder only ever appends, so without this the refusal from the first run would fail
    // the check for silence after the second.
    messages.texts.clear();
    EXPECT_EQ(runSilentInstall({"~/Physik/Kubel", (temp.path() / "disk").string(), "Varnat", home}, messages, manager),
              0);
    // The streamed part is evaluated only when the check fails, and then texts has a first
    // element.
    EXPECT_TRUE(messages.texts.empty()) << messages.texts[0];
    EXPECT_EQ(readFile(temp.path() / "home" / "Physik" / "Kubel" / "tovk"), "x");
    ASSERT_EQ(manager.executed.size(), 1u);
    EXPECT_NE(manager.executed[0].find("[AddItem(" + home + "/Physik/Kubel/tovk)]"), std::string::npos);
}

TEST(SourceFolder, DefaultIsTheFolderThatHoldsTheList)
{
    TemporaryFolder temp;
    fs::create_directories(temp.path() / "cwd");
    writeFile(temp.path() / "disk" / "SETUP.LOG", "[SETUP]\n1=x\n");
    const std::string cwd = (temp.path() / "cwd").string();
    const std::string disk = (temp.path() / "disk").string();
    // The list decides and not the position: disk is found as the second argument here and as the
    // first one below. When neither folder holds a list, the working folder is the answer.
    EXPECT_EQ(defaultSourceFolder(cwd, disk), disk);
    EXPECT_EQ(defaultSourceFolder(disk, cwd), disk);
    EXPECT_EQ(defaultSourceFolder(cwd, cwd), cwd);
    // A disk mounted with lower-case names is found as well.
    fs::rename(temp.path() / "disk" / "SETUP.LOG", temp.path() / "disk" / "setup.log");
    EXPECT_EQ(defaultSourceFolder(cwd, disk), disk);
}
