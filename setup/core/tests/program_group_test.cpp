/*
 * Checks the last step of an installation, in which the GROUP lines of the list and the group name
 * become one command string for the program manager. The fixture runs an Installer through its
 * steps in order and records what it sends and what it tells the user. Group names and items are
 * put between brackets and parentheses, so the tests also make sure that such characters in a name
 * cannot add commands. The last test reads a string of this form back with parseCommandString.
 */
#include "setup/core/command_string.h"
#include "setup/core/installer.h"
#include "setup/core/tests/test_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace setup;
using namespace setup::test;

namespace {

// The members are built in the order of their declaration, so installer has to come after messages
// and manager, which it is given.
class GroupStep : public ::testing::Test {
protected:
    // Runs the steps in the order the installer expects, with the connection to the program
    // manager made first. A refused group name skips both the group and the closing notice, but
    // finish still runs. A failing ASSERT leaves only this helper, and the test that called it
    // goes on.
    void install(const std::string& list, const std::string& group)
    {
        writeFile(temp.path() / "disk" / "SETUP.LOG", list);
        writeFile(temp.path() / "disk" / "tovk", "x");
        installer.connectProgramManager();
        ASSERT_TRUE(installer.createTargetFolders((temp.path() / "ziel").string()));
        ASSERT_TRUE(installer.copyFiles((temp.path() / "disk").string()));
        if (installer.takeGroupName(group)) {
            installer.createProgramGroup();
            installer.announceCompletion();
        }
        installer.finish();
    }
    // Ends in a slash, as the installer's own target folder does, so an item name can follow
    // directly.
    std::string target() const { return (temp.path() / "ziel").string() + "/"; }

    TemporaryFolder temp;
    RecordingMessages messages;
    RecordingProgramManager manager;
    Installer installer{messages, manager};
};

} // namespace

TEST_F(GroupStep, CommandStringForTwoItemsAndTheGroupVarnat)
{
    // The numbering has a gap at 3, and reading stops there, so GROUP4 is not added. The backslash
    // from the list becomes a slash in the command, and korvel is added although it was not among
    // the copied files.
    install("[SETUP]\n1=tovk\nGROUP1=tovk\nGROUP2=BEISPIEL\\korvel\nGROUP4=later\n", "Varnat");

    ASSERT_EQ(manager.executed.size(), 1u);
    EXPECT_EQ(manager.executed[0],
              "[CreateGroup(Varnat)][AddItem(" + target() + "tovk)][AddItem(" + target() + "BEISPIEL/korvel)]");
    EXPECT_EQ(manager.terminated, 1);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(messages.notices, std::vector<std::string>{"Die Installation ist abgeschlossen.\nDie Dateien liegen in " +
                                                         (temp.path() / "ziel").string() +
                                                         ".\nDie Programmgruppe Varnat ist eingerichtet."});
}

TEST_F(GroupStep, GroupNameWithCommandCharactersIsRefused)
{
    // Put in unchecked, this name would close CreateGroup early and add a second item, /bin/sh, to
    // the group.
    install("[SETUP]\n1=tovk\nGROUP1=tovk\n", "Varnat)][AddItem(/bin/sh");

    EXPECT_TRUE(manager.executed.empty());
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"Der Name Varnat)][AddItem(/bin/sh darf keines der Zeichen [ ] ( ) enthalten!"});
    EXPECT_TRUE(installer.errorFlag());
}

TEST_F(GroupStep, ItemsThatWouldInjectOrLeaveTheTargetAreLeftOut)
{
    // GROUP1 would smuggle in a command and GROUP2 would climb out of the target. Each costs one
    // message, and the group is still made with the valid third item.
    install("[SETUP]\n1=tovk\nGROUP1=x)][AddItem(/bin/sh\nGROUP2=..\\..\\bin\\sh\nGROUP3=tovk\n", "Varnat");

    ASSERT_EQ(manager.executed.size(), 1u);
    EXPECT_EQ(manager.executed[0], "[CreateGroup(Varnat)][AddItem(" + target() + "tovk)]");
    ASSERT_EQ(messages.texts.size(), 2u);
    EXPECT_EQ(messages.texts[0],
              "Der Name " + target() + "x)][AddItem(/bin/sh darf keines der Zeichen [ ] ( ) enthalten!");
}

TEST_F(GroupStep, WithoutProgramManagerBothDdeMessagesAppear)
{
    // The recorder now answers false to everything, so the connection already fails at the start.
    manager.answers = false;
    install("[SETUP]\n1=tovk\nGROUP1=tovk\n", "Varnat");

    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"DDE link to DDE Server failed.", "Program Manager DDE execute failed."}));
    EXPECT_EQ(messages.notices, std::vector<std::string>{"Die Installation ist beendet, aber nicht ohne Fehler.\nDie "
                                                         "Dateien liegen in " +
                                                         (temp.path() / "ziel").string() + "."});
    // The recorder notes each call to execute before it answers, so an empty list proves that
    // nothing was sent without a connection. Nor is a link ended that never existed.
    EXPECT_TRUE(manager.executed.empty());
    EXPECT_EQ(manager.terminated, 0);
}

TEST(CommandString, ParsesWhatTheInstallerBuildsAndRejectsTheRest)
{
    std::vector<Command> commands;
    ASSERT_TRUE(parseCommandString("[CreateGroup(Varnat)][AddItem(/a b/tovk)]", commands));
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].name, "AddItem");
    EXPECT_EQ(commands[1].argument, "/a b/tovk");
    // Commands must follow each other without a gap, so even the space in "[A(x)] [B(y)]" is an
    // error. An empty name, a parenthesis within the argument and a missing bracket are refused as
    // well.
    for (const char* bad :
         {"CreateGroup(x)", "[CreateGroup(x)", "[CreateGroup x]", "[(x)]", "[A(x(y)]", "[A(x)]junk", "[A(x)] [B(y)]"}) {
        commands.clear();
        EXPECT_FALSE(parseCommandString(bad, commands)) << bad;
    }
}
