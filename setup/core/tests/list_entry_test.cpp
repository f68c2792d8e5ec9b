/*
 * Checks the small text functions that stand between the installation list, the disk and the
 * screen: parsing a list value, matching wildcards, restoring the name of a compressed file,
 * reading its header and making text fit to show. They are called directly, without files or an
 * installer, and mostly run over tables of cases. Names from the list or from a header arrive as
 * Windows-1252 and leave as UTF-8, so many cases spell out the bytes to pin down that step.
 */
#include "codepage/tests/malformed_utf8.h"
#include "setup/core/list_entry.h"
#include "setup/core/messages.h"
#include "setup/core/szdd.h"
#include "setup/core/wildcard.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace setup;

TEST(ListEntry, SplitsFoldersAndNameAtEitherSeparator)
{
    ParsedEntry parsed = parseListEntry("BEISPIEL\\MESS/*.TV_");
    // The rest reads the parsed entry, which is of use only when the check says Ok, so the test
    // stops here otherwise.
    ASSERT_EQ(parsed.check, EntryCheck::Ok);
    EXPECT_EQ(parsed.entry.folders, (std::vector<std::string>{"BEISPIEL", "MESS"}));
    EXPECT_EQ(parsed.entry.name, "*.TV_");
    EXPECT_EQ(parsed.entry.path(), "BEISPIEL/MESS/*.TV_");
    // Windows-1252 names reach the file system as UTF-8.
    EXPECT_EQ(parseListEntry("M\xC4SSUNG.TVK").entry.name, "M\xC3\x84SSUNG.TVK");
}

TEST(ListEntry, ValuesThatLeaveTheFolderAreRefused)
{
    // Any part that is exactly ".." is refused, even in "A\.." which would end up inside the
    // folder again. Dots within a longer name such as "..A" are harmless, and a single "." is
    // accepted. "c:x" has no separator but still names a drive.
    const struct {
        const char* value;
        EntryCheck check;
    } cases[] = {
        {"..\\TOVK.EXE", EntryCheck::Outside},
        {"A\\..\\..\\x", EntryCheck::Outside},
        {"A\\..", EntryCheck::Outside},
        {"\\etc\\passwd", EntryCheck::Outside},
        {"/etc/passwd", EntryCheck::Outside},
        {"C:\\WINDOWS\\WIN.INI", EntryCheck::Outside},
        {"c:x", EntryCheck::Outside},
        {"A\x01"
         "B",
         EntryCheck::Invalid},
        {"A\\.\\B", EntryCheck::Ok},
        {"..A\\b..", EntryCheck::Ok},
    };
    for (const auto& c : cases) EXPECT_EQ(parseListEntry(c.value).check, c.check) << c.value;
}

TEST(Wildcard, MatchesLikeTheDiskSearch)
{
    // The dot follows DOS habits: "*.*" also matches a name without a dot, "TOVK.*" matches plain
    // tovk, and "*." matches only names without an extension. Case is ignored, also beyond ASCII.
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.TV_", "demo.tv_", true},
        {"*.TV_", "demo.tvk", false},
        {"*.*", "korvel", true},
        {"*.*", "a.b.c", true},
        {"TOVK.*", "tovk", true},
        {"TOVK.*", "tovk.exe", true},
        {"*.", "korvel", true},
        {"*.", "korvel.tab", false},
        {"?ORVEL", "korvel", true},
        {"?ORVEL", "orvel", false},
        {"K*L*B", "kxlyb", true},
        {"K*L*B", "kxlyba", false},
        {"\xC3\x84*", "\xC3\xA4rger", true}, // Ä matches ä
        {"*", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(Wildcard, MalformedUtf8IsOneCharacterPerByteAndNeverALetter)
{
    for (const auto& c : kMalformedUtf8) {
        EXPECT_TRUE(matchesWildcard(std::string(c.length(), '?'), c.bytes)) << c.what;
        if (c.length() > 1) {
            EXPECT_FALSE(matchesWildcard("?", c.bytes)) << c.what;
        }
        std::string escaped;
        // Builds the expected text byte by byte: the byte FF becomes the four characters \xff. The
        // cast keeps bytes above 7F from being widened as negative numbers.
        for (std::size_t i = 0; i < c.length(); ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c.bytes[i]));
            escaped += hex;
        }
        EXPECT_EQ(shownText(c.bytes), escaped) << c.what;
    }
    // C1 81 is an overlong spelling of 41 hex, the letter A, which would match "a" if it were
    // decoded, since case is ignored. C0 AF below is the same trick for the slash.
    EXPECT_FALSE(matchesWildcard("a", "\xC1\x81"));
    EXPECT_FALSE(matchesWildcard("a/b", "a\xC0\xAF"
                                        "b"));
}

TEST(ExpandedName, TakesTheStoredLetterAndIgnoresUnsafeOnes)
{
    // The fields are the compressed flag, the letter that the underscore replaced, and the
    // expanded length.
    SzddHeader compressed{true, 'l', 10};
    auto with = [](char letter) { return SzddHeader{true, letter, 10}; };
    EXPECT_EQ(expandedName("korve_", compressed), "korvel");
    // A name without a final underscore stays as it is, even when the header holds a letter.
    EXPECT_EQ(expandedName("korvel", compressed), "korvel");
    EXPECT_EQ(expandedName("korve_", SzddHeader{}), "korve_"); // not compressed
    EXPECT_EQ(expandedName("korvel_", with(0)), "korvel");     // mscompress's own naming
    // With no letter to put back, the underscore goes, and so does the dot that would be left at
    // the end.
    EXPECT_EQ(expandedName("LIES._", with(0)), "LIES");
    // A slash would turn the name into a path, so it is treated as if no letter were stored.
    EXPECT_EQ(expandedName("a_", with('/')), "a");
    EXPECT_EQ(expandedName("._", with('.')), ".");
    EXPECT_EQ(expandedName("_", with('x')), "_");
    EXPECT_EQ(expandedName("M\xC3\x84SSUNG.TV_", with('K')), "M\xC3\x84SSUNG.TVK");
    EXPECT_EQ(expandedName("x_", with('\xE4')), "x\xC3\xA4"); // the letter is Windows-1252
    // The stored letter takes the case of the name as the disk shows it.
    EXPECT_EQ(expandedName("korvel.ta_", with('B')), "korvel.tab");
    EXPECT_EQ(expandedName("KORVEL.TA_", with('b')), "KORVEL.TAB");
    // The case comes from the letters in the name, and the digit 1 just before the underscore does
    // not count. "12_" below has no letter at all, so the stored K stays as it is.
    EXPECT_EQ(expandedName("ampel.t1_", with('K')), "ampel.t1k");
    EXPECT_EQ(expandedName("12_", with('K')), "12K");
}

TEST(SzddHeader, RecognisesBothSignaturesOnly)
{
    // The length is given because the data holds zero bytes, at which a plain literal would end.
    // The 14 bytes are 8 of signature, the mode A, the missing letter and 4 for the length. The
    // literal is split since A would otherwise be read as part of \x33.
    EXPECT_TRUE(parseSzddHeader(std::string("SZDD\x88\xF0\x27\x33"
                                            "A"
                                            "x\x05\0\0\0",
                                            14))
                    .compressed);
    // This form has no mode and no letter: 8 bytes of signature are followed directly by the
    // length, low byte first, so 07 00 00 00 gives 7.
    SzddHeader qbasic = parseSzddHeader(std::string("SZ \x88\xF0\x27\x33\xD1\x07\0\0\0", 12));
    EXPECT_TRUE(qbasic.compressed);
    EXPECT_EQ(qbasic.length, 7u);
    EXPECT_FALSE(parseSzddHeader("SZDD").compressed);
    EXPECT_FALSE(parseSzddHeader("\x7F"
                                 "ELF whatever it is")
                     .compressed);
}

TEST(ShownText, ControlCharactersAndStrayBytesAreEscapedTheRestStays)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"\x1b]0;x\x07", "\\x1b]0;x\\x07"},
        {"a\tb\r\n\x7f", "a\\x09b\\x0d\\x0a\\x7f"},
        {"\xC2\x9B"
         "2J",
         "\\u009b2J"},                                                  // C1 CSI in UTF-8
        {"M\xC3\x84SSUNG \xE2\x82\xAC", "M\xC3\x84SSUNG \xE2\x82\xAC"}, // Ä and € stay
        {"bad\xFF\xC3", "bad\\xff\\xc3"},                               // not UTF-8
        {"C:\\TOVK\\", "C:\\TOVK\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(shownText(c.text), c.shown) << c.text;
}
