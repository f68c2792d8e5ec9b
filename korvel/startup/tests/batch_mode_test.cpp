/*
 * Checks the batch compile at three levels. The BatchTest cases call runBatch inside the test
 * process, with string streams for the output, a fake serial port and a manual clock, on small
 * tables and sources written to a temporary folder. The CommandLine test looks at the parser
 * alone. The Program tests start the built korvel through a shell, because exit codes, a closed
 * output or a missing terminal show only in a real process.
 */
#include "korvel/startup/batch_mode.h"
#include "korvel/startup/batch_options.h"
#include "korvel/startup/start_table.h"
#include "serial/fake_serial_port.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvel::startup {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(KUBEL_SOURCE_DIR) / "examples" / "korvel";

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = fs::path(::testing::TempDir()) / ("korvel_batch_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps the CR LF ends and the code page 437 bytes exactly as given. The temporary
    // stream closes at the end of its statement, so the file is complete before its path is
    // returned; a second call with the same name replaces the contents.
    fs::path file(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }

    // Clears both streams first, so the checks see the last run only; the port and its responder
    // carry over from one run to the next. The parser's `error` is not looked at here, so mistakes
    // in the arguments have to be tested on parseCommandLine itself.
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return runBatch(parseCommandLine(args), out, err, port, clock);
    }

    std::vector<std::string> outLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir;
    kubel::ManualClock clock;
    // Built from `clock`, which must therefore stay declared before it.
    kubel::serial::FakeSerialPort port{clock};
    std::ostringstream out, err;
};

TEST_F(BatchTest, ExamplesCompileWithTheExampleTable)
{
    const std::string table = (kExamples / "korvel.tab").string();
    for (const char* name : {"AMPEL.KOR", "BLINKER.KOR", "TASTER.KOR"}) {
        EXPECT_EQ(run({"--compile", (kExamples / name).string(), "--table", table}), 0) << name << "\n"
                                                                                        << out.str() << err.str();
        // The column header belongs to the hex view, which is printed only after a compile without
        // error.
        EXPECT_NE(out.str().find("        00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "), std::string::npos);
    }
}

// Code starts at address 02. The comment line adds none, "aus 3" puts 10 03 into cells 02 and 03,
// and ENDE puts FF into 04; cells 00 and 01 stay 00 in the hex row. The source text is cut or
// padded to 39 columns: "; grün" has 6 characters and gets 33 spaces.
TEST_F(BatchTest, ListingLinesThenTheHexViewInUtf8)
{
    const auto table = file("korvel.tab", "AUS 10XX\r\nENDE FF\r\n");
    // The literal is split after \x81 because the b of "ber" would be read as another digit of the
    // escape.
    const auto source = file("T.KOR", "; gr\x81n\r\naus 3 und ein Kommentar, der \x81"
                                      "ber Spalte 39 hinausgeht\r\nENDE");
    EXPECT_EQ(run({"--compile", source.string(), "--table", table.string()}), 0);
    const auto lines = outLines();
    ASSERT_EQ(lines.size(), 7u) << out.str();
    EXPECT_EQ(lines[0], "; grün" + std::string(33, ' ') + " 02     ");
    EXPECT_EQ(lines[1], "aus 3 und ein Kommentar, der über Spalt 02     1003");
    EXPECT_EQ(lines[2], "ENDE" + std::string(35, ' ') + " 04     FF");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[6], "   00   00 00 10 03 FF ");
    EXPECT_EQ(err.str(), "");
}

TEST_F(BatchTest, CompileErrorEndsWithTheMessageAndItsCode)
{
    const auto table = file("korvel.tab", "AUS 10XX\r\n");
    const auto source = file("T.KOR", "AUS 1\r\nAUS 300\r\nAUS 2\r\n");
    const auto bin = dir / "T.BIN";
    EXPECT_EQ(run({"--compile", source.string(), "--table", table.string(), "--bin", bin.string(), "--download"}), 7);
    const auto lines = outLines();
    ASSERT_EQ(lines.size(), 3u) << out.str();
    EXPECT_EQ(lines[2], "Fehler 7 in Zeile 2 :Unerlaubter Wert ");
    EXPECT_FALSE(fs::exists(bin));
    EXPECT_TRUE(port.written().empty());
}

// The table is loaded before the source is read, so the cases with a bad source need a good table
// to reach their 104, and the --bin case needs both to be good.
TEST_F(BatchTest, MissingFiles)
{
    const auto source = file("T.KOR", "X\r\n");
    EXPECT_EQ(run({"--compile", source.string(), "--table", (dir / "none.tab").string()}), 103);
    EXPECT_NE(err.str().find("none.tab"), std::string::npos);
    const auto table = file("korvel.tab", "X 01\r\n");
    EXPECT_EQ(run({"--compile", (dir / "none.kor").string(), "--table", table.string()}), 104);
    // Folders open on Linux but cannot be read.
    EXPECT_EQ(run({"--compile", dir.string(), "--table", table.string()}), 104);
    EXPECT_EQ(run({"--compile", source.string(), "--table", dir.string()}), 100);
    EXPECT_EQ(run({"--compile", source.string(), "--table", table.string(), "--bin",
                   (dir / "no" / "such" / "dir.bin").string()}),
              105);
}

// Reading /dev/zero would never end, and opening a FIFO that has no writer would normally block,
// so a missing refusal can show up as a hanging test rather than a failed one.
TEST_F(BatchTest, DevicesFifosAndHugeFilesAreRefusedAtOnce)
{
    const auto table = file("korvel.tab", "X 01\r\n");
    const auto source = file("T.KOR", "X\r\n");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const auto huge = file("HUGE.KOR", "");
    // One byte over the limit of 16 MiB; resizing sets the length without writing that much data.
    fs::resize_file(huge, 16 * 1024 * 1024 + 1);
    struct Case {
        std::string source, table;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"/dev/zero", table.string(), 104, "Die Quelle /dev/zero ist keine Datei.\n"},
        {(dir / "fifo").string(), table.string(), 104, "Die Quelle " + (dir / "fifo").string() + " ist keine Datei.\n"},
        {huge.string(), table.string(), 104,
         "Die Quelle " + huge.string() + " ist zu gro\xC3\x9F (mehr als 16 MiB).\n"},
        {source.string(), "/dev/zero", 100, "Die Befehlstabelle /dev/zero ist keine Datei.\n"},
        {source.string(), huge.string(), 100,
         "Die Befehlstabelle " + huge.string() + " ist zu gro\xC3\x9F (mehr als 16 MiB).\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run({"--compile", c.source, "--table", c.table}), c.code) << c.source << " " << c.table;
        // The whole text is compared, so a second message would fail the test too.
        EXPECT_EQ(err.str(), c.message);
    }
}

// The names run from N0 to N501, 502 in all, so 2 are left over beyond 500. The source uses N1,
// which is among the loaded ones, and the run still returns 0 because the overflow only gives a
// message.
TEST_F(BatchTest, TooManyEntriesNamesTheTableThatWasRead)
{
    std::string entries;
    for (int i = 0; i < 502; ++i) entries += "N" + std::to_string(i) + " 00\r\n";
    const auto table = file("other.tab", entries);
    const auto source = file("T.KOR", "N1\r\n");
    EXPECT_EQ(run({"--compile", source.string(), "--table", table.string()}), 0);
    EXPECT_EQ(err.str(),
              table.string() + " hat mehr als 500 Eintr\xC3\xA4ge; 2 Eintr\xC3\xA4ge wurden nicht geladen.\n");
}

// A table written on Linux compiles; one that yields no entry says so.
TEST_F(BatchTest, TableWithLfLineEndsCompilesAndAnEmptyTableIsReported)
{
    const std::string source = file("P.KOR", "START\nAUSGANG 5\nENDE\n").string();
    const std::string lfTable = file("lf.tab", "START HA\nAUSGANG 10 XX\nENDE SO FF\n").string();
    EXPECT_EQ(run({"--compile", source, "--table", lfTable}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    // START comes first, at address 02, and gives 84 02 in cells 00 and 01; AUSGANG 5 adds 10 05
    // and ENDE adds FF.
    EXPECT_NE(out.str().find("84 02 10 05 FF"), std::string::npos) << out.str();

    // Neither line has a code template, so no entry is loaded. That alone does not stop the run:
    // the 1 is the error of the compile that follows with an empty table.
    const std::string empty = file("empty.tab", "START\nAUSGANG\n").string();
    EXPECT_EQ(run({"--compile", source, "--table", empty}), 1);
    EXPECT_EQ(err.str(), "Die Befehlstabelle " + empty +
                             " enth\xC3\xA4lt keinen Befehl: jede Zeile braucht ein Befehlswort, ein Leerzeichen und "
                             "eine Codevorlage.\n");
}

// AUS 1 fills cells 02 and 03 with 10 01. START then stands at address 04, which goes into cells
// 00 and 01 as 84 04, and AUS 0FH fills 04 and 05 with 10 0F. The counter ends at 06, so the file
// has six bytes.
TEST_F(BatchTest, BinFileHoldsTheCellsBelowTheAddressCounter)
{
    const auto table = file("korvel.tab", "START HA\r\nAUS 10XX\r\n");
    const auto source = file("T.KOR", "AUS 1\r\nSTART\r\nAUS 0FH\r\n");
    const auto bin = dir / "T.BIN";
    EXPECT_EQ(run({"--compile", source.string(), "--table", table.string(), "--bin", bin.string()}), 0);
    std::ifstream in(bin, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, std::string("\x84\x04\x10\x01\x10\x0F", 6));

    // A name that holds no regular file is refused, and the message says why.
    const auto fifo = dir / "F.BIN";
    // Opening a FIFO for writing would normally wait for a reader; the check at the end also makes
    // sure that the FIFO was not replaced by a file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(run({"--compile", source.string(), "--table", table.string(), "--bin", fifo.string()}), 105);
    EXPECT_NE(err.str().find("keine gew\xC3\xB6hnliche Datei"), std::string::npos) << err.str();
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(BatchTest, DownloadPrintsTheWindowText)
{
    const auto table = file("korvel.tab", "AUS 10XX\r\n");
    const auto source = file("T.KOR", "AUS 1\r\n");
    // A Kubel that asks for the next byte after 05 and after every cell.
    int pending = 0;
    // `pending` is 0 before the opening 05, 1 after a reply and 2 once 01 has come, when the next
    // byte is a cell. State 2 is tested before the byte value, so the last cell of this program,
    // itself 01, is answered as a cell and not taken for another 01.
    port.setResponder([&](std::uint8_t b, kubel::serial::FakeSerialPort& p) {
        if (b == 5 && pending == 0)
            pending = 1, p.queueReply(0, 1);
        else if (pending == 2)
            pending = 1, p.queueReply(0, 1);
        else if (pending == 1 && b == 1)
            pending = 2;
    });
    EXPECT_EQ(run({"--compile", source.string(), "--table", table.string(), "--download", "--port", "/dev/kubel"}), 0);
    EXPECT_EQ(port.openedPath(), "/dev/kubel");
    // The two cells below the start address are sent too, then 10 01 for AUS 1.
    EXPECT_EQ(outLines().back(), "00 00 10 01 ");

    // run() uses the same port again, so the responder has to be cleared to get a Kubel that stays
    // silent.
    port.setResponder({});
    EXPECT_EQ(run({"--compile", source.string(), "--table", table.string(), "--download", "--port", "/dev/kubel"}), 99);
    EXPECT_NE(out.str().find("Kubel ist nicht bereit."), std::string::npos);
}

// The template 0G is no hexadecimal byte. The 7 reaches the exit code through state.errorCode,
// which download() returns when downloadImage itself reports 0.
TEST_F(BatchTest, ACellThatIsNoHexByteEndsTheDownloadWithItsError)
{
    const auto table = file("korvel.tab", "LIT 0G\r\n");
    const auto source = file("T.KOR", "LIT\r\n");
    // A Kubel that asks for every byte.
    port.setResponder([](std::uint8_t b, kubel::serial::FakeSerialPort& p) {
        // Keeps no state, unlike the responder above, so a cell with the value 01 or 05 would draw
        // a reply of its own; this program has none.
        if (b == 5 || b == 1) p.queueReply(0, 1);
    });
    EXPECT_EQ(run({"--compile", source.string(), "--table", table.string(), "--download", "--port", "/dev/kubel"}), 7);
}

// The leading 3 selects COM3, as no --port is given. The message comes from the failed open, the
// 99 from the download that is still tried after it.
TEST_F(BatchTest, PortThatCannotBeOpenedIsReported)
{
    port.setOpenable(false);
    const auto table = file("korvel.tab", "AUS 10XX\r\n");
    const auto source = file("T.KOR", "AUS 1\r\n");
    EXPECT_EQ(run({"3", "--compile", source.string(), "--table", table.string(), "--download"}), 99);
    EXPECT_EQ(err.str(), "Schnittstelle COM3 nicht vorhanden.\n");
}

// With a known reason for the failure, that reason replaces the "nicht vorhanden" text that
// download() passes in.
TEST_F(BatchTest, ABusyPortSaysSo)
{
    port.setOpenable(false);
    port.setOpenFailure(kubel::serial::OpenFailure::Busy);
    const auto table = file("korvel.tab", "AUS 10XX\r\n");
    const auto source = file("T.KOR", "AUS 1\r\n");
    EXPECT_EQ(run({"--compile", source.string(), "--table", table.string(), "--download", "--port", "/dev/kubel"}), 99);
    // Only the true reason: the port is there.
    EXPECT_EQ(err.str(), "/dev/kubel ist belegt: ein anderes Programm benutzt die Schnittstelle gerade.\n");
}

// Position matters for plain words: at index 0 any word passes, later ones are refused only
// together with --compile. Options are checked wherever they stand.
TEST(CommandLine, FormsAndMistakes)
{
    auto line = parseCommandLine({"2", "--compile", "A.KOR", "--port", "/dev/x", "--download"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_TRUE(line.compile);
    EXPECT_EQ(line.source, "A.KOR");
    EXPECT_EQ(line.port, "/dev/x");
    EXPECT_TRUE(line.download);
    EXPECT_FALSE(parseCommandLine({"2"}).compile);
    EXPECT_TRUE(parseCommandLine({"COM2"}).error.empty());
    EXPECT_FALSE(parseCommandLine({"--compile"}).error.empty());
    EXPECT_FALSE(parseCommandLine({"--compile", "A", "--bogus"}).error.empty());
    EXPECT_FALSE(parseCommandLine({"--download"}).error.empty());
    // The workbench looks at its first parameter only, as it always did;
    // a compile run refuses words it would drop.
    line = parseCommandLine({"3", "x"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_FALSE(line.compile);
    EXPECT_EQ(absentPortMessage(line), "Schnittstelle COM3 nicht vorhanden.");
    EXPECT_TRUE(parseCommandLine({"x", "2"}).error.empty());
    EXPECT_FALSE(parseCommandLine({"--compile", "A.KOR", "B.KOR"}).error.empty());
    EXPECT_FALSE(parseCommandLine({"2", "--compile", "A.KOR", "3"}).error.empty());
    // Which of two would be meant cannot be told.
    EXPECT_EQ(parseCommandLine({"--compile", "A.KOR", "--compile", "B.KOR"}).error,
              "--compile ist mehrfach angegeben.");
    EXPECT_FALSE(parseCommandLine({"--compile", "A", "--table", "a.tab", "--table", "b.tab"}).error.empty());
    // An option the program does not know never starts the workbench.
    for (const char* option : {"-V", "-v", "--bogus", "-2"}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(parseCommandLine({option}).error, std::string("Unbekannte Angabe: ") + option);
        EXPECT_FALSE(parseCommandLine({"2", option}).error.empty());
    }
}

// What a shell command prints on standard output, and its exit code.
std::string runCommand(const std::string& command, int& exitCode)
{
    // When popen fails, `exitCode` is left untouched, which is why callers set it to -1
    // beforehand.
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // pclose waits for the command to end. The output has been read up to its end by then, so the
    // command cannot be stuck on a full pipe.
    exitCode = WEXITSTATUS(pclose(pipe));
    return output;
}

// Usage errors, and the workbench without a terminal, end with 64 before
// anything is drawn.
TEST(Program, UnknownOptionsAndNoTerminalEndWith64)
{
    int exitCode = -1;
    const std::string korvel = std::string(KUBEL_BIN_DIR) + "/korvel";
    runCommand(korvel + " -V </dev/null 2>/dev/null", exitCode);
    EXPECT_EQ(exitCode, 64);
    // Standard output is the pipe of runCommand and standard input is /dev/null, so neither is a
    // terminal; 2>&1 brings the message into `output`.
    const std::string output = runCommand(korvel + " </dev/null 2>&1", exitCode);
    EXPECT_EQ(exitCode, 64);
    EXPECT_NE(output.find("kein nutzbares Terminal"), std::string::npos) << output;
}

TEST(Program, BatchModeExitCodeAndOutput)
{
    const std::string command = std::string(KUBEL_BIN_DIR) + "/korvel --compile " + (kExamples / "AMPEL.KOR").string() +
                                " --table " + (kExamples / "korvel.tab").string() + " 2>&1";
    int exitCode = -1;
    const std::string output = runCommand(command, exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    // Row 00 has sixteen columns, so row 01 begins at cell 10 hexadecimal; finding it shows that a
    // program longer than one row is printed in full up to its FF.
    EXPECT_NE(output.find("   01   05 10 02 21 01 84 02 FF "), std::string::npos) << output;
}

// A listing that never reached its reader is no success: a full disk or
// a closed output.
TEST(Program, AListingThatCannotBeWrittenEndsWith106)
{
    const std::string compile = std::string(KUBEL_BIN_DIR) + "/korvel --compile " + (kExamples / "AMPEL.KOR").string() +
                                " --table " + (kExamples / "korvel.tab").string();
    int exitCode = -1;
    // On /dev/full every write fails as on a full disk, although opening it works.
    runCommand(compile + " >/dev/full 2>/dev/null", exitCode);
    EXPECT_EQ(exitCode, 106);
    // The order of the redirections counts: standard error is first joined to the pipe, then
    // standard output is closed. The other way round, the message would have nowhere to go.
    const std::string said = runCommand(compile + " 2>&1 >&-", exitCode);
    EXPECT_EQ(exitCode, 106);
    EXPECT_NE(said.find("Standardausgabe"), std::string::npos) << said;
}

TEST(Program, ListPortsShowsTheComMapping)
{
    // The variable is set for this one command only and replaces the platform's device for COM2
    // with a path that does not exist.
    const std::string command = "KUBEL_COM2=/dev/kubel-none " + std::string(KUBEL_BIN_DIR) + "/korvel --list-ports";
    int exitCode = -1;
    const std::string output = runCommand(command, exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("COM2 = /dev/kubel-none (nicht vorhanden)\n"), std::string::npos) << output;
}

} // namespace
// Changes the current folder of the whole test process, so it must be set back before TearDown
// removes the folder. The checks are EXPECT and not ASSERT for that reason too: a failed ASSERT
// would return before the last line.
TEST_F(BatchTest, WithoutATableInTheFolderTheInstalledOneStandsInAndSaysSo)
{
    // An empty file is enough, because chooseStartTable checks only that the table is there and
    // does not read it.
    const fs::path installed = file("installed.tab", "");
    fs::create_directories(dir / "work");
    const fs::path before = fs::current_path();
    fs::current_path(dir / "work");

    const StartTable fallback = chooseStartTable(installed.string());
    EXPECT_EQ(fallback.path, installed.string());
    EXPECT_NE(fallback.notice.find(installed.string()), std::string::npos) << fallback.notice;
    // Nothing installed: the folder's own name, which then fails as always.
    EXPECT_EQ(chooseStartTable((dir / "none.tab").string()).path, (fs::path(".") / "korvel.tab").string());

    // Written in capitals to show that the local table is found in any case, and that it wins over
    // the installed one without a notice.
    std::ofstream("KORVEL.TAB") << "";
    const StartTable local = chooseStartTable(installed.string());
    EXPECT_EQ(fs::path(local.path).filename(), "KORVEL.TAB");
    EXPECT_TRUE(local.notice.empty());
    fs::current_path(before);
}

} // namespace korvel::startup
