/*
 * Runs StartLink against a settings file seeded with a stored port and card address, then compares
 * the link's state and the file afterwards. In both tests choose comes before save on the same
 * StartLink, because what save writes depends on whether choose was given a forced mode.
 */
#include "profile/profile.h"
#include "shell_fixture.h"
#include "tovk/shell/start_link.h"
#include "tovk/testing/scratch_files.h"

#include <gtest/gtest.h>

namespace tovk {
namespace {

using testing::Shell;

const std::string kStored = "[Tovik]\r\nAdr=1016\r\nCom=2\r\n";

TEST(StartLink, StoredModeIsUsedAndWrittenBack)
{
    Shell shell(kStored);
    StartLink start;
    start.choose(shell.settings, *shell.link, false, "");
    // The stored Com=2 becomes port code 1, one less, just as COM3 becomes 2 in the next test.
    EXPECT_EQ(shell.link->state().portCode, 1);
    EXPECT_EQ(shell.settings.cardAddress, 1016);
    shell.link->enterSimulation();
    start.save(shell.settings, *shell.link);
    EXPECT_EQ(kubel::profile::readInt(shell.settings.settingsFile, "Tovik", "Com", 0), -9);
    EXPECT_EQ(kubel::profile::readInt(shell.settings.settingsFile, "Tovik", "Adr", 0), 1016);
}

TEST(StartLink, ForcedModeLeavesTheFileAloneUntilTheUserChoosesAnother)
{
    for (bool simulate : {true, false}) {
        SCOPED_TRACE(simulate ? "--simulate" : "--port COM3");
        Shell shell(kStored);
        StartLink start;
        start.choose(shell.settings, *shell.link, simulate, simulate ? "" : "COM3");
        EXPECT_EQ(shell.link->state().portCode, simulate ? kPortSimulation : 2);
        start.save(shell.settings, *shell.link);
        // The whole text is compared, so rewriting the same values with other line ends would fail
        // too.
        EXPECT_EQ(testing::readFile(shell.settings.settingsFile), kStored);

        // Another mode chosen in the settings dialog is saved, and the
        // stored card address with it rather than the default.
        shell.link->enterCardMode();
        start.save(shell.settings, *shell.link);
        // The fallback 99 differs from the expected 0, so a missing key cannot pass for card mode.
        EXPECT_EQ(kubel::profile::readInt(shell.settings.settingsFile, "Tovik", "Com", 99), 0);
        EXPECT_EQ(kubel::profile::readInt(shell.settings.settingsFile, "Tovik", "Adr", 0), 1016);
    }
}

} // namespace
} // namespace tovk
