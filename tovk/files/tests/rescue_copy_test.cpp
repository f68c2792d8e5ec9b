/*
 * Checks the name and place a rescue copy of an open program gets. One test works out names from
 * bare paths, then saves into a scratch folder that already holds an older copy and opens the
 * result again; the other gives the program a folder that does not exist, so that only the
 * fallback can take the copy.
 */
#include "tovk/files/program_file.h"
#include "tovk/files/rescue_copy.h"
#include "tovk/testing/scratch_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tovk {
namespace {

namespace fs = std::filesystem;

TEST(RescueCopy, NamesStandBesideTheProgramAndNeverReplaceAnOlderCopy)
{
    // The first copy carries no number, the third ends in -3. The extension keeps its letter case,
    // and a name without one gets .TVK.
    EXPECT_EQ(rescueCopyName("/k/AMPEL.TVK", 1), fs::path("/k/AMPEL-GERETTET.TVK"));
    EXPECT_EQ(rescueCopyName("/k/ampel.tvk", 3), fs::path("/k/ampel-GERETTET-3.tvk"));
    EXPECT_EQ(rescueCopyName("/k/OHNE", 1), fs::path("/k/OHNE-GERETTET.TVK"));

    testing::TempFolder scratch;
    ProgramDocument document;
    document.resetToNewProgram(" 2.1.2027");
    document.program().insertStatement("Signalton");
    document.setFileName(scratch.path() / "AMPEL.TVK");
    testing::writeFile(scratch.path() / "AMPEL.TVK", "alt");
    // Copy 1 is taken, so the save must move on to copy 2 and leave both files here as they are.
    testing::writeFile(scratch.path() / "AMPEL-GERETTET.TVK", "frueher gerettet");

    const auto saved = saveRescueCopy(document, {});
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, scratch.path() / "AMPEL-GERETTET-2.TVK");
    EXPECT_EQ(testing::readFile(scratch.path() / "AMPEL.TVK"), "alt");
    EXPECT_EQ(testing::readFile(scratch.path() / "AMPEL-GERETTET.TVK"), "frueher gerettet");
    ProgramDocument reopened;
    ASSERT_TRUE(openProgram(reopened, *saved));
    EXPECT_EQ(reopened.program().lines(), document.program().lines());
    EXPECT_EQ(reopened.info(), document.info());
}

// The program's folder is gone (a stick pulled out): the copy goes beside
// the settings; with no place at all there is none.
TEST(RescueCopy, AFolderThatTakesNoFileSendsTheCopyToTheFallback)
{
    testing::TempFolder scratch;
    const fs::path fallback = scratch.path() / "einstellungen";
    fs::create_directories(fallback);
    ProgramDocument document;
    document.resetToNewProgram(" 2.1.2027");
    // The folder "stick" is never created, so no file can be written beside the program.
    document.setFileName(scratch.path() / "stick" / "AMPEL.TVK");
    const auto saved = saveRescueCopy(document, fallback);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, fallback / "AMPEL-GERETTET.TVK");
    EXPECT_FALSE(saveRescueCopy(document, scratch.path() / "fehlt"));
}

} // namespace
} // namespace tovk
