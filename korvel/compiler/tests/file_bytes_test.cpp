/*
 * Exercises reading a whole file under a size limit and looking a file up regardless of case,
 * using real files in a scratch folder. The fixture makes a fresh folder before a test and removes
 * it with its contents afterwards, so the tests create their files through its helper and leave
 * the cleaning up to it.
 */
#include "korvel/compiler/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace korvel {
namespace {

namespace fs = std::filesystem;

class FileBytes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable string, and dir can be set
        // only after the call.
        std::string pattern = (fs::path(::testing::TempDir()) / "korvel_bytes_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before its path is used. Binary mode keeps "\r\n" as given.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    fs::path dir;
};

TEST_F(FileBytes, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse)
{
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "ordner");
    // Sparse: one byte over the real limit costs no disk space.
    const std::string huge = file("huge.kor", "");
    fs::resize_file(huge, kMaxInputFileBytes + 1);
    struct Case {
        std::string path;
        // Inclusive: four bytes pass a limit of 4, five are TooLarge.
        std::size_t limit;
        FileReadResult result;
        std::string bytes;
    };
    const Case cases[] = {
        {file("a.kor", "HA\r\n"), kMaxInputFileBytes, FileReadResult::Ok, "HA\r\n"},
        {file("b.kor", "1234"), 4, FileReadResult::Ok, "1234"},
        {file("c.kor", "12345"), 4, FileReadResult::TooLarge, ""},
        {huge, kMaxInputFileBytes, FileReadResult::TooLarge, ""},
        {(dir / "none.kor").string(), kMaxInputFileBytes, FileReadResult::NotOpen, ""},
        {(dir / "ordner").string(), kMaxInputFileBytes, FileReadResult::NotAFile, ""},
        // Without the check a FIFO would wait for a writer and /dev/zero
        // would fill the memory.
        {(dir / "fifo").string(), kMaxInputFileBytes, FileReadResult::NotAFile, ""},
        {"/dev/zero", kMaxInputFileBytes, FileReadResult::NotAFile, ""},
    };
    for (const Case& c : cases) {
        // The filler shows whether a refused read empties the buffer instead of leaving old text
        // in it.
        std::string bytes = "left over";
        EXPECT_EQ(readWholeFile(c.path, bytes, c.limit), c.result) << c.path;
        EXPECT_EQ(bytes, c.bytes) << c.path;
    }
    EXPECT_EQ(fileReadProblem(FileReadResult::TooLarge), "ist zu gro\xC3\x9F (mehr als 16 MiB).");
}

TEST_F(FileBytes, FindsAFileWhoseNameDiffersInCase)
{
    file("AMPEL.KOR", "x");
    file("Edge.kor", "x");
    // Needs a file system that tells case apart; otherwise this is Edge.kor again.
    file("edge.KOR", "x");
    const std::string base = dir.string() + "/";
    EXPECT_EQ(findFileInAnyCase(base + "ampel.KOR"), base + "AMPEL.KOR");
    EXPECT_EQ(findFileInAnyCase(base + "AMPEL.KOR"), base + "AMPEL.KOR");
    // Several candidates: the first in name order, so the choice is stable.
    EXPECT_EQ(findFileInAnyCase(base + "EDGE.KOR"), base + "Edge.kor");
    // Without a match, or without the folder, the path comes back as it was given.
    EXPECT_EQ(findFileInAnyCase(base + "neu.KOR"), base + "neu.KOR");
    EXPECT_EQ(findFileInAnyCase(base + "missing/ampel.kor"), base + "missing/ampel.kor");
}

} // namespace
} // namespace korvel
