/*
 * Pins down how profile text is read and rewritten, first in memory and then through files. The
 * table tests build a new ProfileText for each case, so no index carries over to the next, and
 * they compare single values or the whole text byte for byte; line ends and blanks in the literals
 * therefore count. The ProfileFile tests call the file functions in a directory of their own and
 * then look at what is left there.
 */
#include "profile/profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

using kubel::profile::ProfileText;
namespace fs = std::filesystem;

namespace {

// An expected "-" is the default that the test passes to readString, so it means absent, while an
// empty string means present without a value.
struct ReadCase {
    const char* text;
    const char* section;
    const char* key;
    const char* expected;
};

TEST(ProfileRead, Strings)
{
    // Text before the first header belongs to no section, so k=0 in front of [A] is passed over
    // and k reads 1. Quotes are removed only as a pair: a lone one is both first and last
    // character, and only the check for a length of two keeps it.
    const ReadCase cases[] = {
        {"[Tovik]\r\nCom=2\r\n", "Tovik", "Com", "2"},
        {"[TOVIK]\r\ncom=2\r\n", "tovik", "COM", "2"},               // names ignore case
        {"  [ Tovik ]  \r\n  Com  =  2  \r\n", "Tovik", "Com", "2"}, // blanks trimmed
        {"[Tovik]\nCom=1\nCom=2\n", "Tovik", "Com", "1"},            // first key wins
        {"[A]\nk=1\n[A]\nk=2\n", "A", "k", "1"},                     // first section wins
        {"[A]\n[B]\nk=2\n", "A", "k", "-"},                          // key of another section
        {"k=0\n[A]\nk=1", "A", "k", "1"},                            // no trailing newline
        {"[A]\nInfo=a=b=c\n", "A", "Info", "a=b=c"},                 // only the first '='
        {"[A]\nName=\"quoted\"\n", "A", "Name", "quoted"},
        {"[A]\nName=\"\n", "A", "Name", "\""},                             // a lone quote stays
        {"[A]\nName=\xe4\xf6\xfc\x80\n", "A", "Name", "\xe4\xf6\xfc\x80"}, // bytes untouched
        {"[A]\nk=\n", "A", "k", ""},
        {"[A\nk=v\n", "A", "k", "v"},                              // header without ']'
        {"\xEF\xBB\xBF[Tovik]\r\nCom=2\r\n", "Tovik", "Com", "2"}, // UTF-8 byte order mark
        {"", "A", "k", "-"},
    };
    for (const auto& c : cases) {
        ProfileText text(c.text);
        EXPECT_EQ(text.readString(c.section, c.key, "-"), c.expected) << c.text;
    }
}

TEST(ProfileRead, MaxLengthCutsTheValue)
{
    ProfileText text("[A]\nName=abcdef\n");
    EXPECT_EQ(text.readString("A", "Name", "", 3), "abc");
    EXPECT_TRUE(text.hasKey("a", "NAME"));
    EXPECT_FALSE(text.hasKey("A", "Nam"));
}

TEST(ProfileRead, ReadsAfterAWriteAndFromACopySeeTheirOwnText)
{
    // The first read indexes the text; a write moves every line after it.
    ProfileText text("[A]\nk=1\n[B]\nlong=abcdef\nz=2\n");
    EXPECT_EQ(text.readString("B", "z", "-"), "2");
    // The copy takes the index along. This works because the index holds offsets and not pointers,
    // so each object looks up its own bytes.
    ProfileText before = text;
    // The value grows from 1 to 19 bytes, so all of [B] moves by 18. Offsets from the first read
    // would now cut out wrong bytes, which is why writeString drops the index.
    text.writeString("A", "k", "a much longer value");
    text.writeString("A", "new", "3");
    EXPECT_EQ(text.readString("B", "long", "-"), "abcdef");
    EXPECT_EQ(text.readInt("B", "z", 0), 2);
    EXPECT_EQ(text.readString("a", "NEW", "-"), "3");
    EXPECT_EQ(before.readString("A", "k", "-"), "1");
    EXPECT_FALSE(before.hasKey("A", "new"));
}

TEST(ProfileRead, ManyKeysKeepTheFirstMatch)
{
    std::string bytes = "[SETUP]\r\n";
    for (int i = 1; i <= 2000; ++i) bytes += std::to_string(i) + "=f" + std::to_string(i) + "\r\n";
    // The repeated 1000 loses to the earlier line in its section. The second section has the same
    // name without case, so its lines are skipped and 2001 stays absent.
    bytes += "1000=later\r\n[setup]\r\n2001=second section\r\n";
    ProfileText text(bytes);
    EXPECT_EQ(text.readString("Setup", "1", "-"), "f1");
    EXPECT_EQ(text.readString("SETUP", "1000", "-"), "f1000");
    EXPECT_EQ(text.readString("SETUP", "2000", "-"), "f2000");
    EXPECT_EQ(text.readString("SETUP", "2001", "-"), "-");
}

TEST(ProfileRead, IntegersLikeGetPrivateProfileInt)
{
    // Digits count only directly after the optional '-', so the blank in "- 5" and the '+' in "+5"
    // end the number at once and give 0. For the twenty nines the number stops growing at twelve
    // digits, 999999999999, which still fits a long long, and is then held to the range of int.
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"20", 20},
        {"  42", 42},
        {"-7", -7},
        {"12abc", 12},
        {"abc", 0},
        {"- 5", 0},
        {"+5", 0},
        {"\"15\"", 15},
        {"", 99}, // empty reads as absent
        {"99999999999999999999", INT32_MAX},
        {"-99999999999999999999", INT32_MIN},
    };
    for (const auto& c : cases) {
        ProfileText text(std::string("[Tovik]\r\ntsenden=") + c.value + "\r\n");
        EXPECT_EQ(text.readInt("Tovik", "tsenden", 99), c.expected) << c.value;
    }
    EXPECT_EQ(ProfileText("[Tovik]\r\n").readInt("Tovik", "tsenden", 20), 20);
}

struct WriteCase {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST(ProfileWrite, KeepsEveryOtherByte)
{
    // A replacement runs from the first byte of the value to the end of the line's content, so
    // "Com = " keeps its blanks. The first line end of the text decides the style of new ones, and
    // a text without LF gets CR LF. Where [B] comes first, that style is LF, yet the line cut
    // after its CR gets just its missing LF: it ends in CR LF and the new key in LF.
    const WriteCase cases[] = {
        // in place, keeping the key's spelling, blanks and the line end
        {"; Kopf\r\n[Tovik]\r\nCom = 1\r\nAdr=768\r\n", "TOVIK", "com", "3",
         "; Kopf\r\n[Tovik]\r\nCom = 3\r\nAdr=768\r\n"},
        {"[A]\nk=old\n", "A", "k", "", "[A]\nk=\n"},
        {"[A]\nk=1", "A", "k", "22", "[A]\nk=22"},
        // appended after the section's last key, before its trailing blank lines
        {"[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "9", "[A]\r\nx=1\r\nz=9\r\n\r\n[B]\r\ny=2\r\n"},
        {"[A]\nx=1\n\n\n", "a", "z", "9", "[A]\nx=1\nz=9\n\n\n"},
        {"[A]\n[B]\n", "A", "z", "9", "[A]\nz=9\n[B]\n"},
        {"[A]\nx=1\n; zu B\n[B]\n", "A", "z", "9", "[A]\nx=1\nz=9\n; zu B\n[B]\n"},
        {"[A]\nx=1", "A", "z", "9", "[A]\nx=1\nz=9\n"},
        {"[A]\r\nx=1\r", "A", "z", "9", "[A]\r\nx=1\r\nz=9\r\n"}, // cut after the CR
        {"[B]\n[A\r", "A", "z", "9", "[B]\n[A\r\nz=9\n"},
        // a byte order mark in front of the first section stays
        {"\xEF\xBB\xBF[Tovik]\r\nCom=1\r\n", "Tovik", "Com", "3", "\xEF\xBB\xBF[Tovik]\r\nCom=3\r\n"},
        {"\xEF\xBB\xBF[Tovik]\r\n", "Tovik", "Adr", "768", "\xEF\xBB\xBF[Tovik]\r\nAdr=768\r\n"},
        // a new section at the end
        {"", "Tovik", "Com", "1", "[Tovik]\r\nCom=1\r\n"},
        {"[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
        {"[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        // values with '=' and line breaks (a break would split the line)
        {"[A]\n", "A", "Info", "a=b\r\nc", "[A]\nInfo=a=b  c\n"},
    };
    for (const auto& c : cases) {
        ProfileText text(c.before);
        text.writeString(c.section, c.key, c.value);
        EXPECT_EQ(text.bytes(), c.after) << c.before;
    }
}

TEST(ProfileWrite, WrittenValueReadsBack)
{
    ProfileText text("[Tovik]\r\n");
    text.writeString("Tovik", "Info", "x = y \xe4");
    EXPECT_EQ(text.readString("Tovik", "Info", ""), "x = y \xe4");
}

class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seed can be the same in two runs, so the name is not unique, and whatever an earlier
        // run left there is removed before the directory is made.
        dir_ = fs::temp_directory_path() /
               ("kubel_profile_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ec;
        // A directory its owner may not write to or search cannot be emptied, so these rights are
        // added first. The error codes keep a failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    static std::string contents(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    fs::path dir_;
};

TEST_F(ProfileFile, MissingFileReadsEmptyAndIsCreatedOnWrite)
{
    fs::path ini = dir_ / "TOVKUB.INI";
    EXPECT_EQ(kubel::profile::readString(ini, "Tovik", "Com", "1"), "1");
    EXPECT_EQ(kubel::profile::readInt(ini, "Tovik", "Com", 1), 1);
    ASSERT_TRUE(kubel::profile::writeString(ini, "Tovik", "Com", "2"));
    EXPECT_EQ(contents(ini), "[Tovik]\r\nCom=2\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "no temporary file left behind";
}

TEST_F(ProfileFile, RewritesInPlace)
{
    fs::path ini = dir_ / "TOVKUB.INI";
    put(ini, "[Tovik]\nCom=1\nAdr=768\n[Other]\n\x01\xff\n");
    ASSERT_TRUE(kubel::profile::writeString(ini, "Tovik", "Adr", "512"));
    EXPECT_EQ(contents(ini), "[Tovik]\nCom=1\nAdr=512\n[Other]\n\x01\xff\n");
}

TEST_F(ProfileFile, FailedWriteLeavesTheOldFile)
{
    fs::path ini = dir_ / "TOVKUB.INI";
    put(ini, "[Tovik]\r\nCom=1\r\n");
    // A file size limit makes the write fail half-way, for root as well.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The new text would take 223 bytes, well over 64. The result is only stored here and checked
    // once the limit is gone, because a failure message written to a file would fall under the
    // limit too.
    const bool written = kubel::profile::writeString(ini, "Tovik", "Info", std::string(200, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(contents(ini), "[Tovik]\r\nCom=1\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "the temporary file is removed";
}

TEST_F(ProfileFile, WritesThatCannotSucceedReportFailure)
{
    EXPECT_FALSE(kubel::profile::writeString(dir_ / "no" / "such.ini", "A", "k", "v"));
    // This name exists but cannot be read as a file, so writeString gives up before it writes.
    // Above, nothing exists and the replacement itself fails.
    fs::create_directory(dir_ / "folder.ini");
    EXPECT_FALSE(kubel::profile::writeString(dir_ / "folder.ini", "A", "k", "v"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.ini"));
}

TEST_F(ProfileFile, AFifoUnderTheNameReadsEmptyAtOnceAndIsNotReplaced)
{
    // Waiting for a writer would hang the program at its start.
    const fs::path ini = dir_ / "TOVKUB.INI";
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    EXPECT_EQ(kubel::profile::readString(ini, "Tovik", "Com", "1"), "1");
    EXPECT_FALSE(kubel::profile::writeString(ini, "Tovik", "Com", "2"));
    EXPECT_EQ(fs::status(ini).type(), fs::file_type::fifo);
}

TEST_F(ProfileFile, AFileWithoutWritePermissionIsNeverReplaced)
{
    // Through its own name and through a link; the folder stays writable,
    // so only the file's permission can stop the rename.
    put(dir_ / "pinned.ini", "[Tovik]\r\nCom=1\r\n");
    fs::permissions(dir_ / "pinned.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("pinned.ini", dir_ / "link.ini");
    // The new value has to differ from the old one: writeString returns true without writing when
    // the text stays the same.
    EXPECT_FALSE(kubel::profile::writeString(dir_ / "pinned.ini", "Tovik", "Com", "2"));
    EXPECT_FALSE(kubel::profile::writeString(dir_ / "link.ini", "Tovik", "Com", "2"));
    EXPECT_EQ(contents(dir_ / "pinned.ini"), "[Tovik]\r\nCom=1\r\n");
    EXPECT_EQ(fs::status(dir_ / "pinned.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
        << "no temporary file left behind";
}

TEST_F(ProfileFile, WritesThroughASymlinkToItsTarget)
{
    put(dir_ / "real.ini", "[A]\nk=1\n");
    fs::create_symlink("real.ini", dir_ / "link.ini");
    ASSERT_TRUE(kubel::profile::writeString(dir_ / "link.ini", "A", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ini"));
    EXPECT_EQ(contents(dir_ / "real.ini"), "[A]\nk=2\n");
}

TEST(ProfileRobustness, LongAndBinaryText)
{
    std::string text = "[A]\n";
    // The fill byte runs through all 256 values, line breaks included. With i = 10 the value is
    // fifty LFs, so k10 is empty and blank lines follow.
    for (int i = 0; i < 20000; ++i) text += "k" + std::to_string(i) + "=" + std::string(50, char(i & 0xff)) + "\n";
    // The line of NULs holds no '=', so the new key goes in before it and [B] moves; the last read
    // needs a rebuilt index to find end again.
    text += std::string(100000, '\0') + "\n[B]\nend=1";
    ProfileText profile(text);
    EXPECT_EQ(profile.readInt("B", "end", 0), 1);
    profile.writeString("A", "new", "x");
    EXPECT_EQ(profile.readString("A", "new", ""), "x");
    EXPECT_EQ(profile.readInt("B", "end", 0), 1);
}

} // namespace
