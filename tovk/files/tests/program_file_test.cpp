/*
 * Tests the saving, opening and parsing of program files. Most tests save a document into a
 * temporary folder, compare the bytes on disk and open the file into a second document, so that
 * writer and reader are checked against each other as well as against fixed text. Where no file is
 * needed, parseProgramFile gets the bytes directly. Message boxes are replaced by a recorder: a
 * test that saves over an existing file must put the reply into messages.answers first, and can
 * read the question from messages.texts() afterwards.
 */
#include "tovk/device/message_box.h"
#include "tovk/files/program_file.h"
#include "tovk/testing/recording_messages.h"
#include "tovk/testing/scratch_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace tovk {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

class ProgramFileTest : public ::testing::Test {
protected:
    // Declared before folder, which is initialised from it.
    testing::TempFolder scratch;
    const fs::path folder = scratch.path();
    testing::RecordingMessages messages;
};

// A program whose lines have tabs, blanks at the end and a byte above 0x7F, so that any trimming
// or conversion shows. resetToNewProgram clears the modified flag and the later setInfo sets it
// again; the tests of refused and failed saves rely on the document being modified.
ProgramDocument sampleDocument()
{
    ProgramDocument document;
    document.resetToNewProgram("15.1.2027");
    document.program().replaceAll(
        {"PROGRAMM", " Wiederhole ", "\t Ausg\xE4nge = IOIO", "\t Warte 0.5 Sekunden", " Bis Tastendruck", "ENDE."});
    document.setInfo({"Ampel", "15.1.2027", "7b", "Eine Ampel", 750});
    return document;
}

TEST_F(ProgramFileTest, SaveWritesTenHeadLinesAndTheLinesByteForByte)
{
    auto document = sampleDocument();
    const auto file = folder / "AMPEL.TVK";
    ASSERT_TRUE(saveProgram(document, file, messages));
    // The expected head stops before "Autor", whose text is set by the build; that line is only
    // checked for its key.
    const std::string expectedHead = "[Tovik]\r\nDatei=" + file.string() +
                                     "\r\nName=Ampel\r\nDatum=15.1.2027\r\nKlasse=7b\r\nInfo=Eine Ampel\r\n"
                                     "Delay=750\r\nVersion=1.10\r\n";
    const auto bytes = readFile(file);
    EXPECT_EQ(bytes.substr(0, expectedHead.size()), expectedHead);
    EXPECT_NE(bytes.find("\r\nAutor="), std::string::npos);
    const std::string expectedTail = "\r\nLine=10\r\nPROGRAMM\r\n Wiederhole \r\n"
                                     "\t Ausg\xE4nge = IOIO\r\n\t Warte 0.5 Sekunden\r\n"
                                     " Bis Tastendruck\r\nENDE.\r\n";
    EXPECT_EQ(bytes.substr(bytes.size() - expectedTail.size()), expectedTail);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.fileName(), file);
    // The file did not exist before, so nothing was asked.
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(ProgramFileTest, SavedProgramOpensAsItWas)
{
    auto document = sampleDocument();
    const auto file = folder / "AMPEL.TVK";
    ASSERT_TRUE(saveProgram(document, file, messages));

    ProgramDocument reopened;
    // The extra line shows that opening replaces the program and does not add to it; it also gives
    // the modified flag something to be cleared from.
    reopened.program().insertStatement("Signalton");
    ASSERT_TRUE(openProgram(reopened, file));
    EXPECT_EQ(reopened.program().lines(), document.program().lines());
    EXPECT_EQ(reopened.info(), document.info());
    EXPECT_FALSE(reopened.isModified());
    EXPECT_EQ(reopened.program().selectedLines(), std::vector<int>{0});
    EXPECT_EQ(reopened.fileNamePart(), "AMPEL.TVK");
}

TEST_F(ProgramFileTest, NewProgramRoundTrip)
{
    ProgramDocument document;
    document.resetToNewProgram("23.12.2026");
    const auto file = folder / "NEU.TVK";
    ASSERT_TRUE(saveProgram(document, file, messages));
    ProgramDocument reopened;
    ASSERT_TRUE(openProgram(reopened, file));
    EXPECT_EQ(reopened.program().lines(), (ProgramLines{"PROGRAMM", "ENDE."}));
    // Name, type and description are empty here, so this also covers keys with nothing behind the
    // "=".
    EXPECT_EQ(reopened.info(), document.info());
    EXPECT_EQ(reopened.info().commandTime, 500);
}

TEST_F(ProgramFileTest, HeadValuesAreWrittenAsTheyAreAndLineBreaksAsPilcrows)
{
    auto document = sampleDocument();
    ProgramInfo info = document.info();
    // The backslashes stand before n and t, so a reader that knew escape sequences would turn them
    // into a line break and a tab.
    info.name = "C:\\neu\\tabelle";
    info.date = " 5.1.2026";
    // This value has quotes of its own, so the file must hold two pairs and the reader must take
    // off just one.
    info.type = "\"a = b \\s\"";
    // One CR LF and one lone LF: each must become a single pilcrow, and the backslash at the end
    // must stay.
    info.description = "Zeile 1\r\nZeile 2 = x\n\tC:\\TOVIK\\neu\\";
    document.setInfo(info);
    const auto file = folder / "X.TVK";
    ASSERT_TRUE(saveProgram(document, file, messages));
    const auto bytes = readFile(file);
    EXPECT_NE(bytes.find("\r\nName=C:\\neu\\tabelle\r\nDatum= 5.1.2026\r\nKlasse=\"\"a = b \\s\"\"\r\n"
                         "Info=Zeile 1\xB6Zeile 2 = x\xB6\tC:\\TOVIK\\neu\\\r\n"),
              std::string::npos)
        << bytes;
    // Still ten head lines: the eleventh line is the head line of the program.
    std::istringstream in(bytes);
    std::string line;
    // getline splits at the LF and leaves the CR on the line. After eleven calls the variable
    // holds the eleventh line.
    for (int i = 0; i < 11; ++i) std::getline(in, line);
    EXPECT_EQ(line, "PROGRAMM\r");

    // Read back byte for byte: the blank in front of the date stays, the
    // quotes of the type stay and every line break comes back as CR LF.
    ProgramDocument reopened;
    ASSERT_TRUE(openProgram(reopened, file));
    // The lone LF comes back as CR LF, so the description is the one field that differs from what
    // was set.
    info.description = "Zeile 1\r\nZeile 2 = x\r\n\tC:\\TOVIK\\neu\\";
    EXPECT_EQ(reopened.info(), info);
}

// The date of a new program has its day right-aligned (" 5.1.2027"); opened
// and saved again, the file holds the same head as before, blanks at the
// ends of any value included.
TEST_F(ProgramFileTest, BlanksAtTheEndsOfHeadValuesSurviveOpenAndSave)
{
    ProgramDocument document;
    // Gives " 1.1.2027", with a blank in front of the day.
    document.resetToNewProgram(formatProgramDate(1, 1, 2027));
    auto info = document.info();
    info.name = " Ampel ";
    info.type = "\t7b";
    document.setInfo(info);
    const auto file = folder / "NEU.TVK";
    ASSERT_TRUE(saveProgram(document, file, messages));
    const auto first = readFile(file);
    EXPECT_NE(first.find("\r\nName= Ampel \r\nDatum= 1.1.2027\r\nKlasse=\t7b\r\n"), std::string::npos) << first;

    ProgramDocument reopened;
    ASSERT_TRUE(openProgram(reopened, file));
    EXPECT_EQ(reopened.info(), info);
    // The second save goes over the file of the first and is therefore asked about.
    messages.answers = {MessageAnswer::Ok};
    ASSERT_TRUE(saveProgram(reopened, file, messages));
    // The path is the same both times, so even the "Datei" line must match.
    EXPECT_EQ(readFile(file), first);
}

TEST(ProgramFileParse, HeadValuesAreReadByteForByte)
{
    // The backslash sequences here are plain characters of the file. The type starts with a
    // backslash and not with a quote, so no pair of quotes is dropped. The literal is split behind
    // \xB6 because the following c would be read as another hex digit.
    const auto content = parseProgramFile("[Tovik]\r\nDatei=C:\\TOVIK\\X.TVK\r\n"
                                          "Name=C:\\neu\\tabelle\r\nDatum=\\s5.1.2026\r\n"
                                          "Klasse=\\\"7b\\\"\r\nInfo=a\\nb\xB6"
                                          "c\xB6\r\n"
                                          "Delay=20\r\nVersion=1.10\r\nAutor=x\r\nLine=10\r\n"
                                          "PROGRAMM\r\nENDE.\r\n");
    EXPECT_EQ(content.info.name, "C:\\neu\\tabelle");
    EXPECT_EQ(content.info.date, "\\s5.1.2026");
    EXPECT_EQ(content.info.type, "\\\"7b\\\"");
    EXPECT_EQ(content.info.description, "a\\nb\r\nc\r\n");
    EXPECT_EQ(content.lines, (ProgramLines{"PROGRAMM", "ENDE."}));
}

TEST_F(ProgramFileTest, CommandTimeAbove32767IsWrittenNegativeAndReadBack)
{
    auto document = sampleDocument();
    auto info = document.info();
    info.commandTime = 40000;
    document.setInfo(info);
    const auto file = folder / "LANG.TVK";
    ASSERT_TRUE(saveProgram(document, file, messages));
    // 40000 does not fit a signed 16-bit number and is written as 40000 - 65536 = -25536; the
    // reader adds 65536 again.
    EXPECT_NE(readFile(file).find("\r\nDelay=-25536\r\n"), std::string::npos);
    ProgramDocument reopened;
    ASSERT_TRUE(openProgram(reopened, file));
    EXPECT_EQ(reopened.info().commandTime, 40000);
}

TEST_F(ProgramFileTest, OverwriteIsAskedAndCancelLeavesTheOldFile)
{
    // The name is in small letters so that the capitals in the question can be seen to come from
    // the conversion.
    const auto file = folder / "alt.tvk";
    writeFile(file, "old content");
    auto document = sampleDocument();
    messages.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(saveProgram(document, file, messages));
    EXPECT_EQ(readFile(file), "old content");
    EXPECT_TRUE(document.isModified());
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0], "Datei ALT.TVK\nexistiert bereits.\n\nÜberschreiben?");

    // The refused save left the document modified and its lines intact, so the same document can
    // be saved now.
    messages.answers = {MessageAnswer::Ok};
    EXPECT_TRUE(saveProgram(document, file, messages));
    EXPECT_EQ(readFile(file).substr(0, 9), "[Tovik]\r\n");

    // Umlauts of the name are capitals too.
    const auto umlauts = folder / "übung äß÷.tvk";
    // The ß has no capital in Windows-1252 and ÷ is no letter, so both must stay, while ü and ä
    // change.
    writeFile(umlauts, "old content");
    messages.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(saveProgram(document, umlauts, messages));
    EXPECT_EQ(messages.texts().back(), "Datei ÜBUNG Äß÷.TVK\nexistiert bereits.\n\nÜberschreiben?");
}

TEST_F(ProgramFileTest, FailedSaveLeavesEverythingAsItWas)
{
    auto document = sampleDocument();
    // The folder "fehlt" does not exist, and saving does not create it.
    EXPECT_FALSE(saveProgram(document, folder / "fehlt" / "A.TVK", messages));
    // A target that cannot be replaced: the temporary file is removed again.
    const auto blocked = folder / "ORDNER.TVK";
    // The target is a folder with something in it, which a file cannot replace.
    fs::create_directories(blocked / "inhalt");
    EXPECT_FALSE(saveProgram(document, blocked, messages));
    EXPECT_TRUE(fs::is_directory(blocked / "inhalt"));
    // The one entry left is ORDNER.TVK itself, so neither attempt left a temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.fileName(), "OHNENAME.TVK");
}

TEST_F(ProgramFileTest, RelativePathIsMadeAbsolute)
{
    const auto before = fs::current_path();
    fs::current_path(folder);
    auto document = sampleDocument();
    const bool saved = saveProgram(document, "REL.TVK", messages);
    // The old folder is restored before the ASSERT, which leaves the test on failure and would
    // otherwise let later tests run in the wrong folder.
    fs::current_path(before);
    ASSERT_TRUE(saved);
    EXPECT_EQ(document.fileName(), folder / "REL.TVK");
    EXPECT_NE(readFile(folder / "REL.TVK").find("Datei=" + (folder / "REL.TVK").string() + "\r\n"), std::string::npos);
}

TEST_F(ProgramFileTest, PathIsWrittenAsItIsAndTheHeadStaysTenLines)
{
    auto document = sampleDocument();
    // Where only "/" separates folders, this is a single file name with backslashes and a line
    // break in it. The break is written as a blank in the "Datei" line; as a real break it would
    // push one head line into the program.
    const auto file = folder / "C:\\KUBEL\nAMPEL.TVK";
    ASSERT_TRUE(saveProgram(document, file, messages));
    const auto bytes = readFile(file);
    const auto path = folder.string() + "/C:\\KUBEL AMPEL.TVK";
    EXPECT_NE(bytes.find("\r\nDatei=" + path + "\r\nName=Ampel\r\n"), std::string::npos);
    ProgramDocument reopened;
    ASSERT_TRUE(openProgram(reopened, file));
    EXPECT_EQ(reopened.program().lines(), document.program().lines());
}

TEST_F(ProgramFileTest, OpenOfAMissingFileChangesNothing)
{
    auto document = sampleDocument();
    EXPECT_FALSE(openProgram(document, folder / "NICHTDA.TVK"));
    // A folder exists but cannot be read as a file, so it has to fail in the same way.
    EXPECT_FALSE(openProgram(document, folder));
    EXPECT_EQ(document.program().lines(), sampleDocument().program().lines());
    EXPECT_TRUE(document.isModified());
}

TEST(ProgramFileParse, HeadIsLookedUpByKeyInTheFirstTenLines)
{
    // Lines may end in a bare LF, names may be in any case and blank lines count: the header, four
    // keys, four blank lines and "Datum" make ten. The last line needs no line end.
    const auto content = parseProgramFile("[tovik]\nline=10\nINFO=a=b\nname=N\nKlasse=K\n\n\n\n\n"
                                          "Datum=D\nPROGRAMM\nDelay=5\nENDE.");
    EXPECT_EQ(content.info.description, "a=b");
    EXPECT_EQ(content.info.name, "N");
    EXPECT_EQ(content.info.type, "K");
    EXPECT_EQ(content.info.date, "D");
    // "Delay" among the program lines is no head value.
    EXPECT_EQ(content.info.commandTime, 500);
    EXPECT_EQ(content.lines, (ProgramLines{"PROGRAMM", "Delay=5", "ENDE."}));
}

TEST(ProgramFileParse, FieldsAreCutToTheirLengths)
{
    const std::string longName(200, 'n');
    const std::string longInfo(3000, 'i');
    // The first line break of the last part ends the "Info" line and the other seven make blank
    // lines, so PROGRAMM is line eleven.
    const auto content = parseProgramFile("[Tovik]\r\nName=" + longName + "\r\nInfo=" + longInfo +
                                          "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nPROGRAMM\r\n");
    EXPECT_EQ(content.info.name.size(), 79u);
    EXPECT_EQ(content.info.description.size(), 1023u);
}

// The reader skips ten lines whatever they hold: head lines that do not
// start with "[" are no program lines, and saving does not write them back
// into the program.
TEST_F(ProgramFileTest, TenHeadLinesAreSkippedAlsoWithoutASectionHeader)
{
    std::string bytes = "Tovik\r\n";
    for (int i = 2; i <= 10; ++i) bytes += "Kopf " + std::to_string(i) + "\r\n";
    bytes += "PROGRAMM\r\n Signalton\r\nENDE.\r\n";
    const auto content = parseProgramFile(bytes);
    EXPECT_EQ(content.lines, (ProgramLines{"PROGRAMM", " Signalton", "ENDE."}));
    // Without a section header no key is found, so every field has its default, the command time
    // of 500 included.
    EXPECT_EQ(content.info, ProgramInfo{});

    writeFile(folder / "KOPF.TVK", bytes);
    ProgramDocument document;
    ASSERT_TRUE(openProgram(document, folder / "KOPF.TVK"));
    messages.answers = {MessageAnswer::Ok};
    ASSERT_TRUE(saveProgram(document, folder / "KOPF.TVK", messages));
    const auto saved = readFile(folder / "KOPF.TVK");
    // The search is case-sensitive, so the KOPF.TVK in the "Datei" line is no match.
    EXPECT_EQ(saved.find("Kopf"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nLine=10\r\nPROGRAMM\r\n Signalton\r\nENDE.\r\n"), std::string::npos);

    // Fewer than ten lines: all of them are head.
    EXPECT_TRUE(parseProgramFile("PROGRAMM\r\n Signalton\r\nENDE.\r\n").lines.empty());
    EXPECT_TRUE(parseProgramFile("").lines.empty());
    EXPECT_TRUE(parseProgramFile("[Tovik]\r\nDelay=7").lines.empty());
    // A head that is too short is still searched, also when its last line has no line end.
    EXPECT_EQ(parseProgramFile("[Tovik]\r\nDelay=7").info.commandTime, 7);
}

// A .TVK file is Windows-1252: bytes that also happen to be well-formed
// UTF-8 are still the Windows-1252 characters the user wrote ("Ã¤" is
// C3 A4), and stay so through open and save.
TEST_F(ProgramFileTest, Windows1252BytesAreNeverTakenForUtf8)
{
    std::string bytes = "[Tovik]\r\nName=Gr\xC3\xA4"
                        "fin\r\n";
    for (int i = 3; i <= 10; ++i) bytes += "\r\n";
    // Every byte of the file is well-formed UTF-8, with a byte order mark
    // in front or without.
    bytes += "PROGRAMM\r\n Schreibe '\xC3\xA4'\r\nENDE.\r\n";
    // A byte order mark in front keeps the first line from starting with "[", so the section is
    // not found and the info falls back to its defaults. The program lines do not depend on it,
    // which is why only they are compared for both forms.
    for (const std::string& file : {bytes, "\xEF\xBB\xBF" + bytes}) {
        const auto content = parseProgramFile(file);
        EXPECT_EQ(content.lines, (ProgramLines{"PROGRAMM", " Schreibe '\xC3\xA4'", "ENDE."}));
    }
    EXPECT_EQ(parseProgramFile(bytes).info.name, "Gr\xC3\xA4"
                                                 "fin");

    writeFile(folder / "UMLAUT.TVK", bytes);
    ProgramDocument document;
    ASSERT_TRUE(openProgram(document, folder / "UMLAUT.TVK"));
    messages.answers = {MessageAnswer::Ok};
    ASSERT_TRUE(saveProgram(document, folder / "UMLAUT.TVK", messages));
    const auto saved = readFile(folder / "UMLAUT.TVK");
    EXPECT_NE(saved.find("\r\nName=Gr\xC3\xA4"
                         "fin\r\n"),
              std::string::npos);
    EXPECT_NE(saved.find("\r\nPROGRAMM\r\n Schreibe '\xC3\xA4'\r\nENDE.\r\n"), std::string::npos);
}

TEST_F(ProgramFileTest, HandWrittenFilesOpen)
{
    std::string binary = "[Tovik]\n";
    for (int i = 0; i < 9; ++i) binary += "Unsinn\n";
    // Among the 256 byte values is one LF, which splits them into two lines. The CR at 13 has no
    // LF behind it and does not end a line.
    for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
    std::string manyLines = "[Tovik]\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nPROGRAMM\r\n";
    for (int i = 0; i < 10000; ++i) manyLines += " Zahl + 1\r\n";
    manyLines += "ENDE.\r\n";
    writeFile(folder / "BIN.TVK", binary);
    writeFile(folder / "VIEL.TVK", manyLines);
    writeFile(folder / "LEER.TVK", "");

    ProgramDocument document;
    ASSERT_TRUE(openProgram(document, folder / "BIN.TVK"));
    EXPECT_EQ(document.program().lineCount(), 2); // bytes 0..9, then 11..255
    ASSERT_TRUE(openProgram(document, folder / "VIEL.TVK"));
    // PROGRAMM, the 10000 lines and ENDE. make 10002.
    EXPECT_EQ(document.program().lineCount(), 10002);
    ASSERT_TRUE(openProgram(document, folder / "LEER.TVK"));
    EXPECT_EQ(document.program().lineCount(), 0);
    // A program without lines has no line to focus, which the model gives as -1.
    EXPECT_EQ(document.program().focusLine(), -1);
}

TEST(ProgramDate, DayRightAlignedMonthAndYearPlain)
{
    // Only the day is padded: 5 gets a blank in front, while the month 1 stays a single digit.
    EXPECT_EQ(formatProgramDate(5, 1, 2027), " 5.1.2027");
    EXPECT_EQ(formatProgramDate(23, 12, 2026), "23.12.2026");
}

} // namespace
} // namespace tovk
