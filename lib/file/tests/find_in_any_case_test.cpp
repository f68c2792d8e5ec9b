#include "file/find_in_any_case.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kubel::file {
namespace {

namespace fs = std::filesystem;

class AnyCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kubel-anycase-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    void file(const std::string& name) { std::ofstream(dir / name) << "x"; }
    std::string at(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(AnyCase, FindsANameThatDiffersInCaseInAFixedOrder)
{
    file("AMPEL.KOR");
    file("Edge.kor");
    file("edge.KOR");
    file("EDGE.KOR.bak");
    const struct {
        const char* wanted;
        const char* found;
    } cases[] = {
        {"ampel.KOR", "AMPEL.KOR"},
        {"AMPEL.KOR", "AMPEL.KOR"},
        {"EDGE.KOR", "Edge.kor"}, // several: the first in byte order, so the choice is stable
        {"edge.KOR", "edge.KOR"}, // the exact name beats the order
        {"neu.KOR", "neu.KOR"},   // none: the name as written
        {"missing/ampel.kor", "missing/ampel.kor"},
    };
    for (const auto& c : cases) EXPECT_EQ(findFileInAnyCase(at(c.wanted)), at(c.found)) << c.wanted;
}

// A folder AMPEL.KOR beside the files ampel.kor and Ampel.kor: a file is
// wanted, the folder is never taken for it, and the other way round.
TEST_F(AnyCase, TakesOnlyEntriesOfTheKindWanted)
{
    fs::create_directory(dir / "AMPEL.KOR");
    file("ampel.kor");
    file("Ampel.kor");
    fs::create_symlink(dir / "ampel.kor", dir / "LINK.KOR");
    fs::create_directory(dir / "beispiel");
    fs::create_symlink(dir / "beispiel", dir / "Verweis");

    EXPECT_EQ(findInAnyCase(dir / "Ampel.Kor", EntryKind::File), dir / "Ampel.kor");
    EXPECT_EQ(findInAnyCase(dir / "AMPEL.KOR", EntryKind::File), dir / "Ampel.kor");
    EXPECT_EQ(findInAnyCase(dir / "Ampel.Kor", EntryKind::Folder), dir / "AMPEL.KOR");
    EXPECT_EQ(findInAnyCase(dir / "ampel.kor", EntryKind::Folder), dir / "AMPEL.KOR");
    EXPECT_EQ(findInAnyCase(dir / "BEISPIEL", EntryKind::File), dir / "BEISPIEL");
    // A link counts as what it points at.
    EXPECT_EQ(findInAnyCase(dir / "link.kor", EntryKind::File), dir / "LINK.KOR");
    EXPECT_EQ(findInAnyCase(dir / "VERWEIS", EntryKind::Folder), dir / "Verweis");

    const std::vector<FolderEntry> listing = listFolder(dir);
    ASSERT_EQ(listing.size(), 6u);
    EXPECT_EQ(listing.front().name, "AMPEL.KOR");
    const FolderEntry* link = findInListing(listing, "link.KOR", EntryKind::File);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isLink);
    EXPECT_EQ(findInListing(listing, "nichts", EntryKind::File), nullptr);
}

} // namespace
} // namespace kubel::file
