/*
 * Checks reading whole files with a size limit, and replacing files so that the old content
 * survives a failure. The tests work on real files in a temporary folder and bring about real
 * failures: missing permissions, a process file size limit, a full or read-only disk. After a
 * write they compare the content, the kind of entry and the number of entries, since a temporary
 * file left behind shows only in that count. The helper classes change the state of the process or
 * the system and restore it in their destructors, so the scope they live in matters.
 */
#include "file/file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kubel::file {
namespace {

namespace fs = std::filesystem;

// Lowers the largest file this process may write, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the
        // limit again without privileges.
        lowered.rlim_cur = bytes;
        // With the signal ignored, a write past the limit fails with an error instead of killing
        // the test process.
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        // Comes after the limit is restored, so the signal's old action is never back while the
        // low limit still holds.
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*handler_)(int) = SIG_DFL;
};

// Gives each test a new, empty folder and removes it afterwards, so a test can state the exact
// number of entries it expects.
class WholeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::path(::testing::TempDir()) / "kubel_file_XXXXXX").string();
        // mkdtemp writes the final name into the buffer of `pattern`, so `dir` can be set only
        // after it.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& bytes)
    {
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before the path is returned. Binary mode keeps CR LF as given.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    std::string contents(const std::string& name) const
    {
        // A missing file reads as an empty string too, so a test that expects "" needs entries()
        // to prove that the file exists.
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t entries() const
    {
        // Counts files, folders and links directly in `dir`, but nothing inside its subfolders.
        return std::size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir;
};

TEST_F(WholeFile, ReadsRegularFilesUpToTheLimitAndRefusesEverythingElse)
{
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "ordner");
    // Sparse: one byte over the real limit costs no disk space.
    const std::string huge = file("huge.kor", "");
    fs::resize_file(huge, kDefaultReadLimit + 1);
    struct Case {
        std::string path;
        std::size_t limit;
        FileReadResult result;
        std::string bytes;
    };
    // The limit itself is still allowed: with a limit of 4, "1234" is read and "12345" is
    // TooLarge.
    const Case cases[] = {
        {file("a.kor", "HA\r\n"), kDefaultReadLimit, FileReadResult::Ok, "HA\r\n"},
        {file("b.kor", "1234"), 4, FileReadResult::Ok, "1234"},
        {file("c.kor", "12345"), 4, FileReadResult::TooLarge, ""},
        {huge, kDefaultReadLimit, FileReadResult::TooLarge, ""},
        {(dir / "none.kor").string(), kDefaultReadLimit, FileReadResult::NotOpen, ""},
        {(dir / "ordner").string(), kDefaultReadLimit, FileReadResult::NotAFile, ""},
        // Without the check a FIFO would wait for a writer and /dev/zero
        // would fill the memory.
        {(dir / "fifo").string(), kDefaultReadLimit, FileReadResult::NotAFile, ""},
        {"/dev/zero", kDefaultReadLimit, FileReadResult::NotAFile, ""},
    };
    for (const Case& c : cases) {
        // The old text shows that a refused read also empties the output, rather than leaving it
        // or part of the file there.
        std::string bytes = "left over";
        EXPECT_EQ(readWholeFile(c.path, bytes, c.limit), c.result) << c.path;
        EXPECT_EQ(bytes, c.bytes) << c.path;
    }
    EXPECT_EQ(fileReadProblem(FileReadResult::TooLarge), "ist zu gro\xC3\x9F (mehr als 16 MiB).");
}

TEST_F(WholeFile, ReplacesAFileKeepingItsPermissionsAndLeavesNoTemporaryFile)
{
    const std::string kept = file("QUELLE.KOR", "old");
    // Mode 0640 is neither the 0600 of a typical temporary file nor the common 0644, so a
    // replacement that kept its own mode would show.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileReplacing(kept, "new\r\n"));
    EXPECT_EQ(contents("QUELLE.KOR"), "new\r\n");
    EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileReplacing(dir / "NEU.KOR", ""));
    EXPECT_EQ(contents("NEU.KOR"), "");
    // Also proves that the empty NEU.KOR was made, as contents() cannot tell it from a missing
    // file.
    EXPECT_EQ(entries(), 2u) << "no temporary file left behind";
}

TEST_F(WholeFile, AFailedWriteLeavesTheOldFile)
{
    file("TOVKUB.INI", "[Tovik]\r\nCom=1\r\n");
    {
        // A file size limit makes the write fail half-way, for root as well.
        const FileSizeLimit limit(64);
        // Only 64 of the 200 bytes fit. The block ends before the checks below, so they run with
        // the old limit.
        EXPECT_FALSE(writeFileReplacing(dir / "TOVKUB.INI", std::string(200, 'x')));
    }
    EXPECT_EQ(contents("TOVKUB.INI"), "[Tovik]\r\nCom=1\r\n");
    EXPECT_EQ(entries(), 1u) << "the temporary file is removed";
}

TEST_F(WholeFile, WritesThatCannotSucceedReportFailure)
{
    // A folder under the name: the new file cannot take its place.
    fs::create_directory(dir / "ordner");
    file("ordner/inside", "keep");
    EXPECT_FALSE(writeFileReplacing("", "new"));
    EXPECT_FALSE(writeFileReplacing(dir / "missing" / "X.KOR", "new"));
    EXPECT_FALSE(writeFileReplacing(dir / "ordner", "new"));
    EXPECT_EQ(contents("ordner/inside"), "keep");
    // The one entry is "ordner"; the folder "missing" must not be created on the way.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(WholeFile, AFileWithoutWritePermissionIsNeverReplaced)
{
    // Through its own name and through a link; the folder stays writable,
    // so only the file's permission can stop the rename.
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const std::string pinned = file("pinned.ini", "[Tovik]\r\nCom=1\r\n");
    fs::permissions(pinned, readOnly);
    fs::create_symlink("pinned.ini", dir / "link.ini");
    // Holds for root as well, who could write the file in spite of its mode: the permission bits
    // decide.
    EXPECT_TRUE(isWriteProtected(pinned));
    // A file not yet there is not protected, or no new file could be made.
    EXPECT_FALSE(isWriteProtected(dir / "none.ini"));
    EXPECT_FALSE(writeFileReplacing(pinned, "new"));
    EXPECT_FALSE(writeFileReplacing(dir / "link.ini", "new"));
    EXPECT_EQ(contents("pinned.ini"), "[Tovik]\r\nCom=1\r\n");
    EXPECT_EQ(fs::status(pinned).permissions() & fs::perms::all, readOnly);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(entries(), 2u) << "no temporary file left behind";
}

TEST_F(WholeFile, WhatIsNotARegularFileIsNeverReplaced)
{
    // Renamed over, a FIFO or a device node would become a plain file: for
    // root choosing /dev/null that would break the system.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "ordner");
    fs::create_symlink("fifo", dir / "link-to-fifo");
    // Lists just what was created, so the entry count at the end is right with or without the
    // device node.
    std::vector<std::string> names = {"fifo", "ordner", "link-to-fifo"};
    // A node like /dev/null, where this process may create one.
    if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) names.push_back("null");
    // status() follows links, so "link-to-fifo" gives the type of the FIFO. That the link itself
    // survives needs the separate is_symlink check below.
    const auto kind = [&](const std::string& name) { return fs::status(dir / name).type(); };
    std::vector<fs::file_type> before;
    for (const std::string& name : names) before.push_back(kind(name));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The question asked beforehand and the replacement itself must give the same answer.
        EXPECT_EQ(replaceableProblem(dir / names[i]), FileWriteResult::NotAFile) << names[i];
        EXPECT_EQ(replaceFile(dir / names[i], "new"), FileWriteResult::NotAFile) << names[i];
        EXPECT_FALSE(writeFileReplacing(dir / names[i], "new")) << names[i];
        EXPECT_EQ(kind(names[i]), before[i]) << names[i];
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-fifo"));
    EXPECT_EQ(entries(), names.size()) << "no temporary file left behind";
    EXPECT_FALSE(fileWriteProblem(FileWriteResult::NotAFile).empty());
}

TEST_F(WholeFile, FailuresSayWhy)
{
    file("pinned.ini", "x");
    fs::permissions(dir / "pinned.ini", fs::perms::owner_read);
    EXPECT_EQ(replaceFile("", "x"), FileWriteResult::NoName);
    EXPECT_EQ(replaceFile(dir / "fehlt" / "a.csv", "x"), FileWriteResult::NoFolder);
    EXPECT_EQ(replaceFile(dir / "pinned.ini", "x"), FileWriteResult::WriteProtected);
    {
        const FileSizeLimit limit(64);
        EXPECT_EQ(replaceFile(dir / "big.csv", std::string(300 * 1024, 'x')), FileWriteResult::TooLarge);
    }
    EXPECT_EQ(fileWriteProblem(FileWriteResult::DiskFull), "Der Datentr\xC3\xA4ger ist voll.");
    EXPECT_EQ(fileWriteProblem(FileWriteResult::Ok), "");
    // Only pinned.ini is left: the failed write of big.csv leaves neither that file nor a
    // temporary one.
    EXPECT_EQ(entries(), 1u);
}

// Beyond the largest file a process may write (ulimit -f) the kernel's
// default is to kill it: the program and all its unsaved work would go.
TEST_F(WholeFile, AFileSizeLimitIsAFailedWriteNotTheEndOfTheProgram)
{
    const fs::path big = dir / "big.csv";
    // Runs in the child process of EXPECT_EXIT, so the changed signal and the lowered hard limit
    // do not reach the other tests.
    const auto writeBeyondTheLimit = [&big] {
        // Unlike FileSizeLimit, this leaves the deadly default in place, so replaceFile itself
        // must keep the signal from ending the process.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit lowered{};
        lowered.rlim_cur = lowered.rlim_max = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
        const bool tooLarge = replaceFile(big, std::string(300 * 1024, 'x')) == FileWriteResult::TooLarge;
        // Exit code 0 needs both the right result and no file under the name. A child killed by
        // the signal has no exit code and fails the test too. _Exit skips the exit handlers
        // inherited from the parent.
        std::_Exit(tooLarge && !fs::exists(big) ? 0 : 1);
    };
    EXPECT_EXIT(writeBeyondTheLimit(), ::testing::ExitedWithCode(0), "");
}

// A tiny file system of its own, where this process may mount one (as
// root): a full disk and a read-only one are real there.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : at_(at)
    {
        fs::create_directory(at_);
        // Without the privilege to mount, this fails and `mounted_` stays false; the folder is
        // then an ordinary one and the test must not go on.
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk()
    {
        // Detaches even a file system still in use. The disk is a local of the test body, so this
        // runs before TearDown removes the folder it was mounted on.
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    // A remount changes the flags and keeps the files. It is refused while a file there is open
    // for writing, so streams must be closed first.
    bool makeReadOnly() { return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0; }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST_F(WholeFile, AFullAndAReadOnlyDiskAreNamed)
{
    SmallDisk disk(dir / "stick");
    if (!disk.mounted()) GTEST_SKIP() << "no file system of its own may be mounted here";
    std::ofstream(dir / "stick" / "Messung.csv", std::ios::binary) << "old";
    // 262144 bytes cannot fit on a disk of 65536, whatever the old file takes.
    EXPECT_EQ(replaceFile(dir / "stick" / "Messung.csv", std::string(256 * 1024, 'x')), FileWriteResult::DiskFull);
    EXPECT_EQ(contents("stick/Messung.csv"), "old");
    // entries() sees only "stick" itself, so the files on the small disk are counted here.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "stick"), fs::directory_iterator()), 1);
    ASSERT_TRUE(disk.makeReadOnly());
    EXPECT_EQ(replaceFile(dir / "stick" / "Messung.csv", "new"), FileWriteResult::ReadOnlyDisk);
    EXPECT_EQ(contents("stick/Messung.csv"), "old");
    EXPECT_EQ(fileWriteProblem(FileWriteResult::ReadOnlyDisk), "Der Datentr\xC3\xA4ger ist schreibgesch\xC3\xBCtzt.");
}

TEST_F(WholeFile, AReplacingFileStreamsAndOnlyCommitReplaces)
{
    file("Messung.csv", "old");
    std::string expected;
    {
        ReplacingFile out(dir / "Messung.csv");
        // The rows add up to 1288890 bytes in many small writes; a lost, doubled or misplaced
        // piece would show in the comparison after the commit.
        for (int row = 0; row < 100000; ++row) {
            const std::string line = std::to_string(row) + ";0,500\r\n";
            expected += line;
            ASSERT_TRUE(out.write(line));
        }
        EXPECT_EQ(contents("Messung.csv"), "old") << "nothing replaced before commit";
        EXPECT_EQ(out.commit(), FileWriteResult::Ok);
    }
    EXPECT_EQ(contents("Messung.csv"), expected);
    {
        ReplacingFile out(dir / "Messung.csv");
        ASSERT_TRUE(out.write(std::string(1024 * 1024, 'y')));
        // Giving up is final: the status becomes Cancelled and later writes are refused, while the
        // target keeps its content.
        out.abandon();
        EXPECT_EQ(out.status(), FileWriteResult::Cancelled);
        EXPECT_FALSE(out.write("z"));
    }
    {
        // Here the destructor alone has to drop the new content and its temporary file.
        ReplacingFile out(dir / "Messung.csv");
        ASSERT_TRUE(out.write("dropped without commit"));
    }
    EXPECT_EQ(contents("Messung.csv"), expected);
    EXPECT_EQ(entries(), 1u) << "no temporary file left behind";
}

TEST_F(WholeFile, WritesThroughASymlinkToItsTarget)
{
    file("real.kor", "old");
    fs::create_symlink("real.kor", dir / "link.kor");
    ASSERT_TRUE(writeFileReplacing(dir / "link.kor", "new"));
    // A rename over the link's own name would turn it into a plain file and leave real.kor old.
    EXPECT_TRUE(fs::is_symlink(dir / "link.kor"));
    EXPECT_EQ(contents("real.kor"), "new");
}

TEST_F(WholeFile, ALinkToAFileNotYetThereMakesThatFileAndStaysALink)
{
    fs::create_directory(dir / "out");
    fs::create_symlink("out/AMPEL.BIN", dir / "AMPEL.BIN");
    // Two links must be followed, chain.bin to AMPEL.BIN to out/AMPEL.BIN, though the last name
    // does not exist yet.
    fs::create_symlink("AMPEL.BIN", dir / "chain.bin");
    ASSERT_TRUE(writeFileReplacing(dir / "chain.bin", "image"));
    EXPECT_TRUE(fs::is_symlink(dir / "chain.bin"));
    EXPECT_TRUE(fs::is_symlink(dir / "AMPEL.BIN"));
    EXPECT_EQ(contents("out/AMPEL.BIN"), "image");

    // ".." behind a linked folder leads where the kernel takes it.
    fs::create_directories(dir / "real" / "sub");
    fs::create_directory_symlink("real/sub", dir / "linked");
    // The target counts from the folder that really holds the link: from real/sub,
    // "../Messung.csv" is real/Messung.csv. Shortening linked/../Messung.csv as text would give
    // Messung.csv directly in `dir`, the wrong place.
    fs::create_symlink("../Messung.csv", dir / "real" / "sub" / "m.csv");
    ASSERT_TRUE(writeFileReplacing(dir / "linked" / "m.csv", "werte"));
    EXPECT_TRUE(fs::is_symlink(dir / "real" / "sub" / "m.csv"));
    EXPECT_EQ(contents("real/Messung.csv"), "werte");
}

} // namespace
} // namespace kubel::file
