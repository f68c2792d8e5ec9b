#include <gtest/gtest.h>

#include "setup/core/folders.h"
#include "setup/core/installer.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace setup;
using namespace setup::test;

TEST(TargetFolders, NestedTargetCreatesEachPrefixAndLeavesExistingOnesAlone)
{
    TemporaryFolder temp;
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

    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Verzeichnis " + temp.text() + "/A konnte nicht angelegt werden!");
    EXPECT_TRUE(installer.errorFlag());
    EXPECT_FALSE(fs::exists(temp.path() / "A" / "B"));
}

TEST(TargetFolders, ConfirmedFormsOfTheFolderTexts)
{
    EXPECT_EQ(confirmedTargetFolder("/x/y"), "/x/y/");
    EXPECT_EQ(confirmedTargetFolder("/x/y/"), "/x/y/");
    EXPECT_EQ(confirmedTargetFolder("rel"), (fs::current_path() / "rel").string() + "/");
    EXPECT_EQ(confirmedSourceFolder("/media/disk/"), "/media/disk");
    EXPECT_EQ(confirmedSourceFolder("/media/disk"), "/media/disk");
    EXPECT_EQ(confirmedSourceFolder("/"), "");
    EXPECT_EQ(defaultTargetFolder("/home/lehrer"), "/home/lehrer/DIEKUBEL");
    EXPECT_EQ(defaultTargetFolder("/"), "/DIEKUBEL");
}

TEST(SourceFolder, DefaultIsTheFolderThatHoldsTheList)
{
    TemporaryFolder temp;
    fs::create_directories(temp.path() / "cwd");
    writeFile(temp.path() / "disk" / "SETUP.LOG", "[SETUP]\n1=x\n");
    const std::string cwd = (temp.path() / "cwd").string();
    const std::string disk = (temp.path() / "disk").string();
    EXPECT_EQ(defaultSourceFolder(cwd, disk), disk);
    EXPECT_EQ(defaultSourceFolder(disk, cwd), disk);
    EXPECT_EQ(defaultSourceFolder(cwd, cwd), cwd);
    // A disk mounted with lower-case names is found as well.
    fs::rename(temp.path() / "disk" / "SETUP.LOG", temp.path() / "disk" / "setup.log");
    EXPECT_EQ(defaultSourceFolder(cwd, disk), disk);
}
