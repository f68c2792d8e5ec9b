/*
 * Checks the compiler from source text to stored cells, listing rows and error codes, and the
 * writing of an image to a BIN file. The compiler tests share a fixture with a small made-up
 * instruction table: compile() runs one source and returns its error code, after which code(), the
 * state and the listing show what the run left behind. The file tests work in a temporary folder
 * of their own and look at the bytes, permissions and neighbours of the target.
 */
#include "korvel/compiler/bin_image.h"
#include "korvel/compiler/compiler.h"
#include "korvel/compiler/hex_view.h"
#include "korvel/compiler/line_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace korvel {
namespace {

// Digits in a template are stored as they stand, while the letter pairs are operations worked out
// per line. Blanks inside a template vanish, so TWO is 841A. BAD carries a pair the compiler does
// not know, and MANYHS fills the 20 characters a template may have with ten HS. Expected addresses
// throughout the tests depend on these lengths.
constexpr const char* kTable = "NOP 00\r\n"
                               "TWO 84 1A\r\n"
                               "VAL 11XX\r\n"
                               "CHR 12RR\r\n"
                               "DATA HX\r\n"
                               "BIG HXHX\r\n"
                               "PROC PD\r\n"
                               "CALL PR\r\n"
                               "BACK 23NNPR\r\n"
                               "LOOP HS\r\n"
                               "IF HS408400JZ\r\n"
                               "ELSE 8400JEHSJZ\r\n"
                               "ENDIF JE\r\n"
                               "AGAIN JSJE\r\n"
                               "CLOSE JS\r\n"
                               "MAIN HA\r\n"
                               "MARK HH\r\n"
                               "TOMARK JPSS\r\n"
                               "SKIP3 84J3\r\n"
                               "END SOFF\r\n"
                               "BAD 01QQ\r\n"
                               "MANYHS HSHSHSHSHSHSHSHSHSHS\r\n"
                               "FIXED 01PA02\r\n";

class CompilerTest : public ::testing::Test {
protected:
    void SetUp() override { table.load(kTable); }

    // Each call builds a new Compiler on the same table, state, image and listing. The state and
    // code() then describe the last run, but the listing's rows pile up over all runs of a test,
    // because LineSink ignores clear(). The error report goes to the listing before finish(), so
    // that its row is handed on too.
    int compile(std::string_view source)
    {
        Compiler compiler(table, state, image, listing);
        compiler.compile(source);
        reportCompileError(state, listing);
        listing.finish();
        return state.errorCode;
    }

    // The cells from address 2 up to the address counter, concatenated.
    std::string code() const
    {
        std::string text;
        // Cells hold two-character texts, not numbers, so a token that was stored unresolved shows
        // up as it is. Cells 0 and 1 are the header and are checked on their own where they
        // matter.
        for (int i = 2; i < state.addressCounter; ++i) text += image.cells[i];
        return text;
    }

    InstructionTable table;
    CompilerState state;
    CodeImage image;
    LineSink listing;
};

TEST_F(CompilerTest, EmptySourceLeavesOnlyTheHeaderCells)
{
    EXPECT_EQ(compile(""), 0);
    EXPECT_EQ(state.addressCounter, 2);
    EXPECT_TRUE(listing.rows().empty());

    LineSink view;
    writeHexView(image, state.addressCounter, view);
    view.finish();
    ASSERT_EQ(view.rows().size(), 4u);
    EXPECT_EQ(view.rows()[0], "");
    EXPECT_EQ(view.rows()[1], "        00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ");
    EXPECT_EQ(view.rows()[2], "");
    // The counter stands at 2 with nothing compiled, so the view still shows both header cells.
    EXPECT_EQ(view.rows()[3], "   00   00 00 ");
}

TEST_F(CompilerTest, ListsSourceUpToColumn39ThenAddressAndBytes)
{
    EXPECT_EQ(compile("two\r\n;Start\r\n   \r\n"
                      "NOP a comment after the argument, and much more than forty characters\r\n"),
              0);
    ASSERT_EQ(listing.rows().size(), 5u);
    // The source text is cut or padded to 39 characters; the address follows right-aligned in
    // three places. Lower-case "two" still finds TWO.
    EXPECT_EQ(listing.rows()[0], "two" + std::string(36, ' ') + " 02     841A");
    EXPECT_EQ(listing.rows()[1], ";Start" + std::string(33, ' ') + " 04     ");
    EXPECT_EQ(listing.rows()[2], std::string(39, ' ') + " 04     ");
    EXPECT_EQ(listing.rows()[3], std::string("NOP a comment after the argument, and m") + " 04     00");
    // The line feed of the last line end is a line of its own.
    EXPECT_EQ(listing.rows()[4], std::string(39, ' ') + " 05     ");
    // After a run without error the line number is one past the last line: five lines give 6.
    // After an error it stays on the failing line.
    EXPECT_EQ(state.lineNumber, 6);
    EXPECT_EQ(code(), "841A00");
}

TEST_F(CompilerTest, LastLineWithoutCarriageReturnIsCompiled)
{
    EXPECT_EQ(compile("NOP\r\nTWO"), 0);
    EXPECT_EQ(code(), "00841A");
    EXPECT_EQ(state.lineNumber, 3);
}

// Sources from Linux (LF) and old Macs (CR) compile line by line as DOS
// sources (CR LF) do; only CR LF at the end adds the empty last line.
TEST_F(CompilerTest, LfCrLfAndLoneCrEndLines)
{
    struct Case {
        const char* source;
        int lineNumber;
    };
    // Three lines give 4. CR LF at the end adds an empty fourth line, hence 5, and the doubled LF
    // in the last source counts as a line as well.
    for (const Case& c : {Case{"NOP\nTWO\nVAL 5\n", 4}, Case{"NOP\r\nTWO\r\nVAL 5\r\n", 5}, Case{"NOP\rTWO\nVAL 5", 4},
                          Case{"NOP\n\nTWO\r\nVAL 5", 5}}) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(compile(c.source), 0);
        EXPECT_EQ(code(), "00841A1105");
        EXPECT_EQ(state.lineNumber, c.lineNumber);
    }
    EXPECT_EQ(compile("NOP\nXYZ\nTWO\n"), 1);
    EXPECT_EQ(state.lineNumber, 2);
}

TEST_F(CompilerTest, LineStartingNearThePageEndFillsThePage)
{
    // 2 + 118 × 2 = EE, then 14 bytes: FC. A line starting at F0 or above
    // fills the page first.
    std::string source;
    for (int i = 0; i < 118; ++i) source += "TWO\r";
    source += "BIG 01020304050607\rTWO\r;x\r";
    EXPECT_EQ(compile(source), 0);
    EXPECT_EQ(image.cells[0xFC], "00");
    EXPECT_EQ(image.cells[0xFF], "00");
    EXPECT_EQ(image.cells[0x100], "84");
    EXPECT_EQ(image.cells[0x101], "1A");
    // The address listed is the one before the fill; the next is on page 1.
    EXPECT_EQ(listing.rows()[119].substr(39), " FC     00000000841A");
    EXPECT_EQ(listing.rows()[120].substr(39), "102     ");
}

TEST_F(CompilerTest, ValueWordsOfXX)
{
    const struct {
        const char* arg;
        const char* stored;
        int error;
    } cases[] = {
        {"12", "110C", 0},  {"0CH", "110C", 0},  {"1100B", "110C", 0}, {"iiooB", "110C", 0},
        {"300", "1100", 7}, {"123H", "1100", 7}, {"", "11", 8},        {"ZZ", "1100", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compile(std::string("VAL ") + c.arg), c.error) << c.arg;
        EXPECT_EQ(code(), c.stored) << c.arg;
    }
}

TEST_F(CompilerTest, RRAddsThirtyTwoAndHXStoresPairs)
{
    EXPECT_EQ(compile("CHR 5\rCHR ABC\rCHR $10"), 0);
    // 5 + 32 is 25 in hexadecimal, and $10 becomes 30. ABC is no number and counts as 0, giving 20
    // without an error.
    EXPECT_EQ(code(), "1225122012"
                      "30");
    EXPECT_EQ(compile("DATA 01,02,FF\rDATA 123\rDATA ,,0A,"), 0);
    // Commas separate pairs and may be empty. The odd digit of 123 is left out, so only 12 is
    // stored.
    EXPECT_EQ(code(), "0102FF"
                      "12"
                      "0A");
    EXPECT_EQ(compile("DATA 0G"), 7);
}

TEST_F(CompilerTest, ProceduresAreDefinedAndCalled)
{
    EXPECT_EQ(compile("PROC BL\rNOP\rBL 7\rBL\rCALL BL\rBACK BL\r"), 0);
    // 02: 00; 03: 23 07 94 02; 07: 94 02; 09: 94 02; 0B: 23 0F 94 02.
    EXPECT_EQ(code(), "00"
                      "23079402"
                      "9402"
                      "9402"
                      "230F9402");
    // PROC stores no bytes; it adds a table entry whose template holds the address where the
    // procedure starts, here 02. PA in it loads a value argument: "BL 7" gives 23 07 94 02, a bare
    // BL only 94 02. For BACK, NN is the address after the line: 0B + 4 = 0F.
    EXPECT_EQ(table.entry(table.currentCount()).templ, "PA9402");

    // The next run starts from the loaded table again.
    EXPECT_EQ(compile("BL"), 1);
    EXPECT_EQ(state.lineNumber, 1);
}

TEST_F(CompilerTest, ProcedureErrors)
{
    EXPECT_EQ(compile("NOP\rPROC NOP"), 10);
    EXPECT_EQ(state.lineNumber, 2);
    EXPECT_EQ(compile("CALL NOTHING"), 3);
    EXPECT_EQ(compile("BACK NOTHING"), 3);
    // CALL also accepts an ordinary table word: the template 841A of TWO passes, but 11XX of VAL
    // still contains an operation and ends in error 2.
    EXPECT_EQ(compile("CALL TWO\r"), 0);
    EXPECT_EQ(compile("CALL VAL"), 2);
    EXPECT_EQ(code(), "11XX"); // PR stores even the token it complains of
    // PA in the middle of a template: with a value argument it loads the value.
    EXPECT_EQ(compile("FIXED 5"), 0);
    EXPECT_EQ(code(), "01230502");
}

TEST_F(CompilerTest, ErrorTenMessageIsCutAtFortyFiveCharacters)
{
    std::string source;
    for (int i = 0; i < 122; ++i) source += ";\r\n";
    source += "PROC TWO\r\nNOP\r\n";
    EXPECT_EQ(compile(source), 10);
    EXPECT_EQ(state.errorMessage, "Fehler 10 in Zeile 123 :Name existiert bereit");
    EXPECT_EQ(listing.rows().back(), state.errorMessage);
    // The run stopped after the failing line.
    EXPECT_EQ(code(), "");
}

TEST_F(CompilerTest, NineNestedLoopsAreTooMany)
{
    std::string source;
    for (int i = 0; i < 8; ++i) source += "LOOP\r";
    // Blocks still open when the source ends are no error by themselves; the word END is what
    // reports them, with error 9.
    EXPECT_EQ(compile(source), 0);
    EXPECT_EQ(state.blockDepth, 8);
    EXPECT_EQ(compile(source + "LOOP\rNOP\r"), 4);
    EXPECT_EQ(state.lineNumber, 9);
    // Ten HS in one line stay within the stacks.
    EXPECT_EQ(compile(source + "MANYHS\r"), 4);
    EXPECT_EQ(state.blockDepth, 9);
}

TEST_F(CompilerTest, LoopsAndDecisionsPatchTheirJumps)
{
    // 02 LOOP; 02: 40 84 00 (IF); 05: 00; 06: 84 00 (ELSE); 08: 00;
    // ENDIF at 09; 09: 84 02 (AGAIN back to the loop start).
    EXPECT_EQ(compile("LOOP\rIF\rNOP\rELSE\rNOP\rENDIF\rCLOSE\rEND"), 9);
    EXPECT_EQ(compile("IF\rNOP\rELSE\rNOP\rENDIF\rEND"), 0);
    // 02: 40 84 08 | 05: 00 | 06: 84 09 | 08: 00 | 09: FF
    EXPECT_EQ(code(), "408408"
                      "00"
                      "8409"
                      "00"
                      "FF");
    // Rows 3 and 5 belong to the first source of this test, whose rows come first in the listing:
    // they are its ELSE and ENDIF. The row of ELSE shows its own jump still as 8400, because the
    // target is patched only at ENDIF, and ends in the 08 just given to the jump of IF.
    EXPECT_EQ(listing.rows()[3].substr(39), " 06     8400  00:08");
    EXPECT_EQ(listing.rows()[5].substr(39), " 09       00:09");

    EXPECT_EQ(compile("LOOP\rNOP\rIF\rAGAIN"), 0);
    // 02: 00 | 03: 40 84 07 | 06: 84 03 (back to the IF's own loop start)
    EXPECT_EQ(code(), "00"
                      "408408"
                      "8403");
}

TEST_F(CompilerTest, BlockErrors)
{
    EXPECT_EQ(compile("CLOSE"), 5);
    // JS stores its jump all the same, to the start kept at depth 0.
    EXPECT_EQ(code(), "8400");
    EXPECT_EQ(compile("ENDIF"), 5);       // nothing to close
    EXPECT_EQ(compile("LOOP\rENDIF"), 5); // a block without a forward jump
    EXPECT_EQ(compile("IF\rEND"), 9);
}

TEST_F(CompilerTest, HeaderJumpAndSavedAddress)
{
    EXPECT_EQ(compile("NOP\rMAIN\rMARK\rNOP\rTOMARK\rSKIP3"), 0);
    // MAIN stores nothing at its own place but writes a jump to the current address, 03, into the
    // header. MARK keeps that same address for TOMARK, which is why both jumps read 84 03.
    EXPECT_EQ(image.cells[0], "84");
    EXPECT_EQ(image.cells[1], "03");
    // 03: 00 | 04: 84 03 | 06: 84 0A (J3 at 07 gives 07 + 3)
    EXPECT_EQ(code(), "00"
                      "00"
                      "8403"
                      "840A");
}

TEST_F(CompilerTest, UnknownCommandAndUnknownPseudoOperation)
{
    EXPECT_EQ(compile("NOP\rFOO\rNOP"), 1);
    EXPECT_EQ(state.lineNumber, 2);
    EXPECT_EQ(code(), "00");
    EXPECT_EQ(state.errorMessage, "Fehler 1 in Zeile 2 :Befehl unbekannt ");
    EXPECT_EQ(compile("BAD"), 6);
    // The 01 before the unknown pair is already stored when the error is found; a failed run keeps
    // the cells written so far.
    EXPECT_EQ(code(), "01");
}

TEST_F(CompilerTest, CodeBeyondTheImageIsRefused)
{
    std::string source;
    // 600 lines of two bytes make 1200 bytes, more than the 1024 the counter may reach.
    for (int i = 0; i < 600; ++i) source += "TWO\r";
    EXPECT_EQ(compile(source), 11);
    EXPECT_LE(state.addressCounter, 1024);
    EXPECT_EQ(state.errorMessage.substr(0, 7), "Fehler ");
    EXPECT_NE(state.errorMessage.find("Programm zu lang"), std::string::npos);
}

TEST_F(CompilerTest, ProcedureTableFull)
{
    InstructionTable full;
    std::string bytes = "PROC PD\r";
    // PROC and the 499 names fill the table to its capacity of 500. The run uses this local table,
    // so it calls the compiler directly instead of going through compile().
    for (int i = 1; i < 500; ++i) bytes += "N" + std::to_string(i) + " 00\r";
    full.load(bytes);
    Compiler compiler(full, state, image, listing);
    compiler.compile("PROC P1");
    EXPECT_EQ(state.errorCode, 12);
    EXPECT_EQ(full.currentCount(), 500u);
}

TEST_F(CompilerTest, SourceWordsKeepTwentyCharacters)
{
    // Replaces the fixture's table. Its 25-letter name is kept as A to T, so the source word
    // matches only if it is cut to 20 characters too.
    table.load("ABCDEFGHIJKLMNOPQRSTUVWXY 01\r");
    EXPECT_EQ(compile("abcdefghijklmnopqrstuvwxy"), 0);
    EXPECT_EQ(code(), "01");
}

TEST_F(CompilerTest, HexViewRowsOfSixteen)
{
    std::string source;
    for (int i = 0; i < 19; ++i) source += "TWO\r";
    EXPECT_EQ(compile(source), 0);
    // 2 + 19 × 2 = 40 cells make two full rows and one of eight. The last row is labelled 02
    // because it starts at cell 32, and 32 / 16 = 2.
    EXPECT_EQ(state.addressCounter, 40);
    LineSink view;
    writeHexView(image, state.addressCounter, view);
    view.finish();
    ASSERT_EQ(view.rows().size(), 6u);
    EXPECT_EQ(view.rows()[3].substr(0, 8), "   00   ");
    EXPECT_EQ(view.rows()[4].substr(0, 8), "   01   ");
    EXPECT_EQ(view.rows()[5], "   02   84 1A 84 1A 84 1A 84 1A ");
}

TEST(BinFile, AReadOnlyFileIsNotReplaced)
{
    namespace fs = std::filesystem;
    // The random suffix keeps runs at the same time, or leftovers of an earlier one, from sharing
    // a folder.
    const fs::path folder = fs::temp_directory_path() / ("korvel_bin_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const std::string file = (folder / "PROG.BIN").string();
    std::ofstream(file, std::ios::binary) << "alt";
    // Taken away only after the temporary stream above has closed and written its text; opening
    // the file for writing could fail otherwise.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    CodeImage image{};
    EXPECT_EQ(writeBinFile(file, image, 4), kubel::file::FileWriteResult::WriteProtected);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "alt");
    // A single entry means that the refused write left no scratch file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// A user's PROG.BIN.tmp is no scratch file of ours; the file's permissions
// and a symbolic link to it stay as they were.
TEST(BinFile, KeepsOtherFilesPermissionsAndLinks)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("korvel_bin_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder / "ziel");
    const fs::path real = folder / "ziel" / "PROG.BIN";
    std::ofstream(real, std::ios::binary) << "alt";
    // The execute bit is unusual for such a file, so a replacement created with default
    // permissions would be noticed below.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
    fs::create_symlink(real, folder / "PROG.BIN");
    std::ofstream(folder / "PROG.BIN.tmp", std::ios::binary) << "meins";
    CodeImage image{};
    image.cells[0] = "84";
    image.cells[1] = "02";
    image.cells[2] = "FF";
    ASSERT_EQ(writeBinFile((folder / "PROG.BIN").string(), image, 3), kubel::file::FileWriteResult::Ok);
    auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_TRUE(fs::is_symlink(folder / "PROG.BIN"));
    // None of the three bytes is zero, so comparing with a C string covers all of them. Reading
    // the real path shows that the write went through the link.
    EXPECT_EQ(bytes(real), "\x84\x02\xFF");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
    EXPECT_EQ(bytes(folder / "PROG.BIN.tmp"), "meins");
    // With an error code, remove_all reports a failed clean-up there instead of throwing out of
    // the test.
    std::error_code ec;
    fs::remove_all(folder, ec);
}

} // namespace
} // namespace korvel
