#include "korvel/compiler/instruction_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korvel {
namespace {

InstructionTable tableOf(std::string_view bytes)
{
    InstructionTable table;
    table.load(bytes);
    return table;
}

TEST(InstructionTable, ReadsNameAndTemplateInUpperCaseWithoutBlanks)
{
    // Four lines give three entries, as the empty line adds none. Blanks inside a template vanish,
    // so "84 1F" becomes "841F".
    const auto table = tableOf("LED 84 1F\r\nled 8a\r\n\r\n  03\r\n");
    ASSERT_EQ(table.loadedCount(), 3u);
    EXPECT_EQ(table.entry(1).name, "LED");
    EXPECT_EQ(table.entry(1).templ, "841F");
    EXPECT_EQ(table.entry(2).name, "LED");
    EXPECT_EQ(table.entry(2).templ, "8A");
    // A blank at the start of a line ends the (empty) name.
    EXPECT_EQ(table.entry(3).name, "");
    EXPECT_EQ(table.entry(3).templ, "03");
    EXPECT_EQ(table.currentCount(), 3u);
}

TEST(InstructionTable, OnlyBlankSeparatesAndALineEndEndsAnEntry)
{
    // No blank after WAIT: the name runs into the next line.
    auto table = tableOf("WAIT\r\nC3\r\n");
    EXPECT_EQ(table.loadedCount(), 0u);
    table = tableOf("WAIT\r\nC3 10\r\n");
    ASSERT_EQ(table.loadedCount(), 1u);
    EXPECT_EQ(table.entry(1).name, "WAITC3");
    EXPECT_EQ(table.entry(1).templ, "10");

    // A trailing blank: the template comes from the next line.
    table = tableOf("WAIT \r\nC3\r\n");
    ASSERT_EQ(table.loadedCount(), 1u);
    EXPECT_EQ(table.entry(1).name, "WAIT");
    EXPECT_EQ(table.entry(1).templ, "C3");

    // A tab separates nothing.
    table = tableOf("LED\t84\r\nX 1\r\n");
    ASSERT_EQ(table.loadedCount(), 1u);
    EXPECT_EQ(table.entry(1).name, "LED84X");

    // LF, CR LF and a lone CR end a line alike; LF CR is a line end and
    // an empty line; the last line without a line end is lost.
    table = tableOf("A 01\nB 02\r\nC 03\rD 04\n\rE 05");
    ASSERT_EQ(table.loadedCount(), 4u);
    EXPECT_EQ(table.entry(1).name, "A");
    EXPECT_EQ(table.entry(1).templ, "01");
    EXPECT_EQ(table.entry(2).templ, "02");
    EXPECT_EQ(table.entry(3).templ, "03");
    EXPECT_EQ(table.entry(4).name, "D");
    EXPECT_EQ(table.entry(4).templ, "04");
    // With LF the name still runs on when no template began.
    table = tableOf("WAIT\nC3 10\n");
    ASSERT_EQ(table.loadedCount(), 1u);
    EXPECT_EQ(table.entry(1).name, "WAITC3");
}

TEST(InstructionTable, FieldsKeepTheirFirstTwentyCharacters)
{
    // The name has 25 letters and the template 22 digits; both are cut to 20 without the entry
    // being refused.
    const auto table = tableOf("ABCDEFGHIJKLMNOPQRSTUVWXY 0102030405060708091011\r\n");
    ASSERT_EQ(table.loadedCount(), 1u);
    EXPECT_EQ(table.entry(1).name, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(table.entry(1).templ, "01020304050607080910");
}

TEST(InstructionTable, CommandsTakeTheFirstMatchProceduresTheLast)
{
    auto table = tableOf("GO 01\r\nGO 02\r\nX 03\r\n");
    EXPECT_EQ(table.findCommand("GO"), 1u);
    EXPECT_EQ(table.findProcedure("GO"), 2u);
    EXPECT_EQ(table.findCommand("NONE"), 0u);
    EXPECT_EQ(table.findProcedure("NONE"), 0u);

    // The appended entry gets number 4, behind the three loaded ones. It therefore wins the search
    // for a procedure but not the one for a command, until resetToLoaded drops it.
    ASSERT_TRUE(table.append("GO", "PA9402"));
    EXPECT_EQ(table.findCommand("GO"), 1u);
    EXPECT_EQ(table.findProcedure("GO"), 4u);
    table.resetToLoaded();
    EXPECT_EQ(table.currentCount(), 3u);
    EXPECT_EQ(table.findProcedure("GO"), 2u);
}

TEST(InstructionTable, KeepsAtMostFiveHundredEntries)
{
    std::string bytes;
    // N0 to N499 fill the table; N500 and N501 are counted as dropped. A full table refuses an
    // append as well.
    for (int i = 0; i < 502; ++i) bytes += "N" + std::to_string(i) + " 00\r\n";
    auto table = tableOf(bytes);
    EXPECT_EQ(table.loadedCount(), 500u);
    EXPECT_EQ(table.droppedCount(), 2u);
    EXPECT_EQ(table.findCommand("N500"), 0u);
    EXPECT_FALSE(table.append("P", "PA9402"));
    EXPECT_EQ(table.currentCount(), 500u);
}

TEST(InstructionTable, FileThatCannotBeOpenedIsReported)
{
    InstructionTable table;
    EXPECT_EQ(loadInstructionTableFile("/nonexistent/korvel.tab", table), FileReadResult::NotOpen);

    const auto dir = std::filesystem::temp_directory_path() / "korvel_table_test";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "KORVEL.TAB", std::ios::binary) << "A 01\r\n";
    }
    const std::string path = findTableFile(dir.string());
    EXPECT_EQ(std::filesystem::path(path).filename(), "KORVEL.TAB");
    EXPECT_EQ(loadInstructionTableFile(path, table), FileReadResult::Ok);
    EXPECT_EQ(table.loadedCount(), 1u);
    // A folder is refused, not read.
    EXPECT_EQ(loadInstructionTableFile(dir.string(), table), FileReadResult::NotAFile);
    // The entry from the successful load before must be gone: a refused file leaves an empty
    // table, not the old one.
    EXPECT_EQ(table.loadedCount(), 0u);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace korvel
