/*
 * Drives the file selection, the save question and the printing without a user. The dialogs are
 * worked by pressing buttons, sending keys or emitting list signals, and their results are
 * compared with the button ids; message boxes get their answers from a function set by the test.
 * Both dialog fixtures move the process into a temporary folder, because the code under test works
 * relative to the current folder, and move it back at the end. Printing is checked first as
 * laid-out lines and then as a real PDF.
 */
#include "file/file.h"
#include "tovk/dialogs/dialog_layer.h"
#include "tovk/files/program_document.h"
#include "tovk/files/program_file.h"
#include "tovk/files/ui/file_selector.h"
#include "tovk/files/ui/program_printer.h"
#include "tovk/files/ui/save_prompt.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tovk {
namespace {

// Buttons are found by their id as object name, so the id must belong to the dialog. A result of 0
// means that the dialog has not ended, since a QDialog starts with 0; a disabled button also
// leaves it at that.
int click(QDialog& dialog, int id)
{
    dialog.findChild<QPushButton*>(QString::number(id))->click();
    return dialog.result();
}

void touch(const QString& path)
{
    // The temporary stream closes the file at the end of the statement, so it is complete before a
    // dialog lists the folder.
    std::ofstream(path.toStdString()) << "PROGRAMM\r\nENDE.\r\n";
}

// A folder with a few files and a subfolder; the test starts and ends in
// the process's own current folder.
class FileSelection : public ::testing::Test {
protected:
    // The old folder is noted before the body changes it. The names mix capitals and small
    // letters, and one file has a foreign extension, so that the mask and the letter case both
    // matter.
    FileSelection() : before_(QDir::currentPath())
    {
        QDir(root.path()).mkdir(QStringLiteral("klasse"));
        touch(root.path() + "/AMPEL.TVK");
        touch(root.path() + "/lauf.tvk");
        touch(root.path() + "/notiz.txt");
        touch(root.path() + "/klasse/ZAEHLER.TVK");
        QDir::setCurrent(root.path());
    }
    // Runs before the members are destroyed, so the process has left the temporary folder when
    // that is removed.
    ~FileSelection() override { QDir::setCurrent(before_); }

    QStringList entries(FileSelector& selector)
    {
        QStringList texts;
        for (int i = 0; i < selector.list()->count(); ++i) texts << selector.list()->item(i)->text();
        return texts;
    }

    QTemporaryDir root;
    // Empty at the start of each test, so a selector opens with the mask in its field.
    FileSelectorMemory memory;

private:
    QString before_;
};

TEST_F(FileSelection, ListsProgramsInEitherCaseAndFolders)
{
    FileSelector selector(QStringLiteral("Datei öffnen:"), memory);
    // Files come first and folders after them, each sorted without regard to case. "notiz.txt"
    // does not match the mask, and ZAEHLER.TVK lies one folder deeper.
    EXPECT_EQ(entries(selector), (QStringList{"AMPEL.TVK", "lauf.tvk", "[..]", "[klasse]"}));
    EXPECT_EQ(selector.findChild<QLabel*>(QStringLiteral("19"))->text(), QStringLiteral("Datei öffnen:"));
    EXPECT_EQ(selector.nameField()->text(), QStringLiteral("*.TVK"));
    // Clearing the field reaches the same textChanged handler as typing does, and that handler
    // disables OK.
    selector.nameField()->clear();
    EXPECT_FALSE(selector.findChild<QPushButton*>(QStringLiteral("1"))->isEnabled());
}

TEST_F(FileSelection, AnotherExtensionIsSavedAsTvk)
{
    struct Case {
        const char* typed;
        const char* chosen;
    };
    // "neu.txt" is new and gets capitals. "LAUF.TXT" means the file that is there as "lauf.tvk",
    // so its small letters are kept.
    const Case cases[] = {{"neu.txt", "NEU.TVK"}, {"Ampel", "AMPEL.TVK"}, {"LAUF.TXT", "lauf.tvk"}};
    for (const Case& c : cases) {
        // Each case needs a new selector, because OK ends the dialog.
        FileSelector selector(QStringLiteral("Datei sichern:"), memory);
        selector.nameField()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(click(selector, 1), kIdOk) << c.typed;
        EXPECT_EQ(selector.chosenPath(), std::filesystem::path((root.path() + "/" + c.chosen).toStdString()));
    }
}

TEST_F(FileSelection, NamesKeepUmlautsInCapitals)
{
    // Windows-1252 has no capital for ß or µ, so both stay while ü and ä change.
    const char* cases[][2] = {
        {"Ampelübung", "AMPELÜBUNG.TVK"}, {"straße.txt", "STRAßE.TVK"}, {"µ-Zähler", "µ-ZÄHLER.TVK"}};
    for (const auto& [typed, chosen] : cases) {
        FileSelector selector(QStringLiteral("Datei sichern:"), memory);
        selector.nameField()->setText(QString::fromUtf8(typed));
        EXPECT_EQ(click(selector, 1), kIdOk) << typed;
        EXPECT_EQ(QString::fromStdString(selector.chosenPath().filename().string()), QString::fromUtf8(chosen));
    }
    // The question about the file and the file itself spell it alike.
    EXPECT_EQ(savePromptText("ampelübung.tvk"), "AMPELÜBUNG.TVK wurde geändert,\naber nicht gesichert!\nSichern?");
}

TEST_F(FileSelection, CharactersNoFileNameCanHoldAreRefusedWithAHint)
{
    // The forbidden character sits in the middle, before an extension, at the end, and before
    // digits, so the whole name has to be searched.
    for (const char* typed : {"a<b", "x|y.tvk", "frage\"", "zeit:12"}) {
        FileSelector selector(QStringLiteral("Datei sichern:"), memory);
        selector.nameField()->setText(QString::fromUtf8(typed));
        EXPECT_EQ(click(selector, 1), 0) << typed; // stays open
        auto* hint = selector.findChild<QLabel*>(QStringLiteral("hint"));
        // The dialog is never shown, so isVisible() would be false for every child. isHidden()
        // tells whether the label itself was hidden.
        EXPECT_FALSE(hint->isHidden()) << typed;
        EXPECT_TRUE(hint->text().contains(QStringLiteral("kann in keinem Dateinamen stehen"))) << typed;
        EXPECT_EQ(selector.nameField()->text(), QString::fromUtf8(typed)); // the typed name stays
        // A new text takes the hint away at once, without another OK.
        selector.nameField()->setText(QStringLiteral("gut"));
        EXPECT_TRUE(hint->isHidden());
    }
}

TEST_F(FileSelection, ArrowKeysInTheListTakeTheEntryAsAClickDoes)
{
    FileSelector selector(QStringLiteral("Datei öffnen:"), memory);
    selector.show();
    selector.list()->setFocus();
    // Row 0 is the first file. Becoming the current item is enough to put it in the field; no
    // click is sent.
    selector.list()->setCurrentRow(0);
    EXPECT_EQ(selector.nameField()->text(), QStringLiteral("AMPEL.TVK"));
    QTest::keyClick(selector.list(), Qt::Key_Down);
    EXPECT_EQ(selector.nameField()->text(), QStringLiteral("lauf.tvk"));
    // The last entry is the folder "[klasse]", which goes into the field with the mask behind it.
    QTest::keyClick(selector.list(), Qt::Key_End);
    EXPECT_EQ(selector.nameField()->text(), QStringLiteral("klasse/*.TVK"));
    QTest::keyClick(selector.list(), Qt::Key_Return); // OK lists the folder
    EXPECT_EQ(entries(selector), (QStringList{"ZAEHLER.TVK", "[..]"}));
    EXPECT_EQ(selector.nameField()->text(), QStringLiteral("*.TVK"));
    // After the refill the field holds the mask, and Return would only list again. Moving to the
    // first entry puts ZAEHLER.TVK there, so the next Return ends the dialog.
    QTest::keyClick(selector.list(), Qt::Key_Home);
    QTest::keyClick(selector.list(), Qt::Key_Return);
    EXPECT_EQ(selector.result(), kIdOk);
    EXPECT_EQ(selector.chosenPath().filename(), "ZAEHLER.TVK");
}

TEST_F(FileSelection, AMaskTypedInTheFieldListsAndStays)
{
    FileSelector selector(QStringLiteral("Datei öffnen:"), memory);
    // A wildcard in the field makes OK list instead of choose, hence the result 0 below.
    selector.nameField()->setText(QStringLiteral("*.*"));
    EXPECT_EQ(click(selector, 1), 0);
    EXPECT_TRUE(entries(selector).contains(QStringLiteral("notiz.txt")));
    EXPECT_EQ(selector.mask(), QStringLiteral("*.*"));
    // Emits the signal directly instead of sending mouse events. The handler enters the folder and
    // refills the list, which deletes this item.
    selector.list()->itemDoubleClicked(selector.list()->findItems(QStringLiteral("[klasse]"), Qt::MatchExactly)[0]);
    // The typed mask holds in the next folder too and does not fall back to "*.TVK".
    EXPECT_EQ(selector.nameField()->text(), QStringLiteral("*.*"));
    EXPECT_EQ(entries(selector), (QStringList{"ZAEHLER.TVK", "[..]"}));
}

TEST_F(FileSelection, CancelAfterBrowsingRestoresTheFolder)
{
    FileSelector selector(QStringLiteral("Datei öffnen:"), memory);
    // Only the double click changes the folder here; OK is never pressed.
    selector.list()->itemDoubleClicked(selector.list()->findItems(QStringLiteral("[klasse]"), Qt::MatchExactly)[0]);
    EXPECT_EQ(QDir::current().dirName(), QStringLiteral("klasse"));
    EXPECT_EQ(click(selector, 2), kIdCancel);
    // Compared with the canonical path because the current folder may be reported with symbolic
    // links resolved, while the temporary folder's path may contain one.
    EXPECT_EQ(QDir::currentPath(), QDir(root.path()).canonicalPath());
}

TEST_F(FileSelection, OkChangesIntoTheFolderAndIsRemembered)
{
    int runs = 0;
    // Stands in for the user over two selections. The first run opens the folder and takes its
    // only program; the second presses OK on what the dialog offers by itself.
    const DialogRunner runner = [&runs](QDialog& dialog) {
        auto& selector = static_cast<FileSelector&>(dialog);
        if (runs++ == 0) {
            selector.list()->itemClicked(selector.list()->findItems(QStringLiteral("[klasse]"), Qt::MatchExactly)[0]);
            EXPECT_EQ(selector.nameField()->text(), QStringLiteral("klasse/*.TVK"));
            // The field holds a mask, so this first OK refills the list. The file is then the
            // first entry, and the OK at the end of the runner chooses it.
            EXPECT_EQ(click(dialog, 1), 0); // lists the folder
            selector.list()->itemClicked(selector.list()->item(0));
        } else {
            EXPECT_EQ(selector.nameField()->text(), QStringLiteral("ZAEHLER.TVK")); // remembered
        }
        return click(dialog, 1);
    };
    const auto path = selectProgramFile(QStringLiteral("Datei öffnen:"), memory, runner, nullptr);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->filename(), "ZAEHLER.TVK");
    EXPECT_EQ(QDir::current().dirName(), QStringLiteral("klasse"));
    // The remembered name has no folder in front. It is found because the first selection left the
    // process in "klasse".
    EXPECT_TRUE(selectProgramFile(QStringLiteral("Datei öffnen:"), memory, runner, nullptr));
}

// ---------------------------------------------------------------------------

class SaveQuestion : public ::testing::Test {
protected:
    // A new document has only a relative name, so the process must be in the temporary folder
    // before it is saved. The inserted statement marks the document as changed; without that no
    // question would be asked.
    SaveQuestion() : before_(QDir::currentPath())
    {
        QDir::setCurrent(folder.path());
        // Answers OK to every box, so an overwrite question would be agreed to and show up in the
        // count of boxes.
        messages.setAnswerer([](const QtMessageBoxes::Shown&) { return MessageAnswer::Ok; });
        document.program().insertStatement(" Signalton");
    }
    ~SaveQuestion() override { QDir::setCurrent(before_); }

    // Returns what askSaveChanges() tells its caller, 0 to go on or 1 to stop, and not the
    // button's id. The runner counts the prompts and keeps the text of the last one.
    int ask(int button)
    {
        return askSaveChanges(
            document, messages,
            [&](QDialog& dialog) {
                ++asked;
                text = dialog.findChild<QLabel*>(QStringLiteral("101"))->text();
                return click(dialog, button);
            },
            nullptr);
    }

    QTemporaryDir folder;
    QtMessageBoxes messages;
    ProgramDocument document;
    int asked = 0;
    QString text;

private:
    QString before_;
};

TEST_F(SaveQuestion, AnswersByButton)
{
    // The order matters: Cancel and No leave the document changed, so the question comes again,
    // while OK saves it and silences the fourth call. That makes three prompts for four calls.
    EXPECT_EQ(ask(kIdCancel), 1);
    EXPECT_EQ(text, QStringLiteral("OHNENAME.TVK wurde geändert,\naber nicht gesichert!\nSichern?"));
    EXPECT_EQ(ask(kIdNo), 0);
    EXPECT_TRUE(document.isModified()); // the caller drops the changes
    EXPECT_FALSE(QFile::exists(folder.path() + "/OHNENAME.TVK"));
    EXPECT_EQ(ask(kIdOk), 0);
    EXPECT_TRUE(QFile::exists(folder.path() + "/OHNENAME.TVK"));
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(ask(kIdOk), 0); // nothing changed: no question
    EXPECT_EQ(asked, 3);
}

TEST_F(SaveQuestion, AFailedSaveAbandonsTheAction)
{
    // The folder "fehlt" does not exist, so the save fails without a refusal by the user and has
    // to be reported.
    document.setFileName(folder.path().toStdString() + "/fehlt/ampel.tvk");
    EXPECT_EQ(ask(kIdOk), 1);
    ASSERT_EQ(messages.shown().size(), 1u);
    // The report spells the name as it is stored, in small letters; only the question uses
    // capitals.
    EXPECT_EQ(messages.shown()[0].text, "Datei ampel.tvk\nkann nicht gesichert werden!");
    EXPECT_TRUE(document.isModified());
}

TEST_F(SaveQuestion, AReadOnlyProgramFileIsNotReplacedAndTheSaveReportsIt)
{
    const std::string file = folder.path().toStdString() + "/ampel.tvk";
    {
        std::ofstream(file, std::ios::binary) << "alt";
    }
    namespace fs = std::filesystem;
    // With the write permission taken away for everyone, the save must fail before it touches the
    // content.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    document.setFileName(file);
    EXPECT_EQ(ask(kIdOk), 1);
    ASSERT_EQ(messages.shown().size(), 1u); // not asked whether to overwrite it
    // No third line with a reason: that is kept for a name that belongs to something other than a
    // file.
    EXPECT_EQ(messages.shown()[0].text, "Datei ampel.tvk\nkann nicht gesichert werden!");
    EXPECT_TRUE(document.isModified());
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "alt");
}

TEST_F(SaveQuestion, AFifoUnderTheNameIsNotReplacedAndTheSaveSaysWhy)
{
    const std::string file = folder.path().toStdString() + "/ampel.tvk";
    // A named pipe exists under the name but is not a regular file, which is the case that gets
    // the extra line.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    document.setFileName(file);
    EXPECT_EQ(ask(kIdOk), 1);
    ASSERT_EQ(messages.shown().size(), 1u); // not asked whether to overwrite it
    EXPECT_EQ(messages.shown()[0].text, "Datei ampel.tvk\nkann nicht gesichert werden!\n" +
                                            kubel::file::fileWriteProblem(kubel::file::FileWriteResult::NotAFile));
    // Looks at the type only. Opening the pipe to read it would wait for a writer.
    EXPECT_TRUE(std::filesystem::is_fifo(file));
    EXPECT_TRUE(document.isModified());
}

// ---------------------------------------------------------------------------

ProgramDocument programOf(int statements)
{
    ProgramDocument document;
    document.resetToNewProgram("23.12.2026");
    document.replaceInfo({"Ampel", "23.12.2026", "Steuerung", "Eine Ampel\r\nmit drei Lampen", 500});
    std::vector<ProgramLine> lines{"PROGRAMM", " Wiederhole "};
    // The statements take the numbers from 2 on, after the two opening lines. With 120 of them the
    // closing lines are 122 and 123.
    for (int i = 0; i < statements; ++i) lines.push_back("\t Ausgang 0 = T");
    lines.push_back(" Bis Tastendruck");
    lines.push_back("ENDE.");
    document.program().replaceAll(lines);
    return document;
}

std::vector<std::string> textsOf(const PrintedPage& page)
{
    // Leaves the positions out, so that a test can compare the wording of a page by itself.
    std::vector<std::string> texts;
    for (const auto& line : page) texts.push_back(line.text);
    return texts;
}

TEST(Printing, ANewProgramPrintsTitleHeadLinesNumberedLinesAndEoF)
{
    ProgramDocument document;
    document.resetToNewProgram("23.12.2026");
    const auto pages = layOutListing(document, "Tovik - OHNENAME.TVK", 10, 1000);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(textsOf(pages[0]),
              (std::vector<std::string>{"Tovik - OHNENAME.TVK", "Name:  ", "Typ:       ", "Datum:        23.12.2026",
                                        "Beschreibung: ", "    0 PROGRAMM", "    1 ENDE.", "EoF"}));
    std::vector<int> ys;
    for (const auto& line : pages[0]) ys.push_back(line.y);
    // At a line height of 10 the jumps from 0 to 20 and from 50 to 70 are the blank lines after
    // the title and after the head. They take up space but are not lines of the page.
    EXPECT_EQ(ys, (std::vector<int>{0, 20, 30, 40, 50, 70, 80, 90}));
}

TEST(Printing, TabsIndentAsInTheListingAndALongProgramContinuesAtTheTop)
{
    const ProgramDocument document = programOf(30);
    // The program starts at 70, so the first page takes 14 of the 34 program lines, from 70 to
    // 200, and the rest goes on to the next page.
    const auto pages = layOutListing(document, "Tovik - AMPEL.TVK", 10, 200);
    ASSERT_GE(pages.size(), 2u);
    // The line break in the description, two characters, comes out as two blanks, so the head
    // stays on one line.
    EXPECT_EQ(pages[0][4].text, "Beschreibung: Eine Ampel  mit drei Lampen");
    // Index 7 follows the title, four head lines and two program lines. The four blanks after the
    // number are one from the format, two for the tab and one of the line's own.
    EXPECT_EQ(pages[0][7].text, "    2    Ausgang 0 = T"); // two blanks a tab, as the listing shows it
    EXPECT_EQ(pages[1][0].y, 0);
    EXPECT_EQ(pages[0].back().y, 200); // the line that took y past the page length
    EXPECT_EQ(pages.back().back().text, "EoF");
}

TEST(Printing, ToAPdfFile)
{
    QTemporaryDir folder;
    QtMessageBoxes messages;
    std::vector<QtMessageBoxes::Shown> asked;
    // Records each box as well as answering it, so the test can show that printing asked exactly
    // once and named the PDF as its target.
    messages.setAnswerer([&](const QtMessageBoxes::Shown& shown) {
        asked.push_back(shown);
        return MessageAnswer::Ok;
    });
    const QString pdf = folder.path() + "/listing.pdf";
    const ProgramDocument document = programOf(120);
    ASSERT_TRUE(printProgram(document, QStringLiteral("Tovik - AMPEL.TVK"), PrintSettings{pdf}, messages));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Tovik: Drucken auf");
    EXPECT_EQ(asked[0].text, ("PDF-Datei an " + pdf).toStdString());
    ASSERT_TRUE(QFile::exists(pdf));

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The layout tests above need no such tool. Here only the reading of the PDF's text is
    // skipped; the question and the existence of the file are already checked.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; the PDF's text is not checked";
    QProcess process;
    // "-layout" keeps the columns as they stand on the page, which the check of the indentation
    // needs; "-" sends the text to standard output.
    process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(20000));
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    // A fixed-pitch font: the blocks' indentation comes out as it went in.
    EXPECT_TRUE(text.contains(QStringLiteral("2    Ausgang 0 = T\n"))) << text.left(400).toStdString();
    // From here on only the wording counts, so runs of blanks shrink to one. This has to come
    // after the check of the indentation.
    text.replace(QRegularExpression(QStringLiteral("[ ]+")), QStringLiteral(" "));
    // The tool ends each page with a form feed; the empty part after the last one is dropped.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    EXPECT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].startsWith(QStringLiteral("Tovik - AMPEL.TVK\n\nName: Ampel\nTyp: Steuerung\n"
                                                   "Datum: 23.12.2026\nBeschreibung: Eine Ampel mit drei Lampen\n\n"
                                                   " 0 PROGRAMM\n 1 Wiederhole\n 2 Ausgang 0 = T\n")))
        << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" 122 Bis Tastendruck\n 123 ENDE.\nEoF")));
    // The head lines belong to the first page only.
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Name:")));
}

TEST(Printing, LongLinesAreWrappedWithinThePageUnderTheirText)
{
    ProgramDocument document = programOf(1);
    document.replaceInfo({"Ampel", "23.12.2026", "Steuerung",
                          "Eine Ampel mit drei Lampen, die der Reihe nach leuchten; Taster schaltet", 500});
    document.program().replaceAll({"PROGRAMM", " Schreibe 'Die Lampen der Ampel leuchten jetzt rot' Zahl", "ENDE."});
    // With 40 characters a line, "Beschreibung: Eine Ampel mit drei" is 33 long and " Lampen,"
    // would make it 41, so the break comes before that word. Further pieces start under the text:
    // 14 blanks in for the description, 6 for a program line.
    const auto pages = layOutListing(document, "Tovik - AMPEL.TVK", 10, 1000, 40);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(textsOf(pages[0]),
              (std::vector<std::string>{
                  "Tovik - AMPEL.TVK", "Name:  Ampel", "Typ:       Steuerung", "Datum:        23.12.2026",
                  "Beschreibung: Eine Ampel mit drei", "              Lampen, die der Reihe nach",
                  "              leuchten; Taster schaltet", "    0 PROGRAMM", "    1  Schreibe 'Die Lampen der Ampel",
                  "      leuchten jetzt rot' Zahl", "    2 ENDE.", "EoF"}));
    for (const auto& line : pages[0]) EXPECT_LE(line.text.size(), 40u) << line.text;
    // Index 6 is the last piece of the description and 7 the first program line. Wrapping moves
    // both down but keeps the gap of two line heights.
    EXPECT_EQ(pages[0][7].y, pages[0][6].y + 20); // the blank line after the head stays
}

TEST(Printing, AFailureSaysWhy)
{
    QTemporaryDir folder;
    QtMessageBoxes messages;
    messages.setAnswerer([](const QtMessageBoxes::Shown&) { return MessageAnswer::Ok; });
    // The folder "fehlt" is missing, so the PDF cannot be created although the question is
    // answered with OK.
    const QString pdf = folder.path() + "/fehlt/listing.pdf";
    EXPECT_FALSE(printProgram(programOf(1), QStringLiteral("Tovik"), PrintSettings{pdf}, messages));
    // The first box is the question before printing, the second the failure.
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text,
              ("Tovik: Fehler beim Drucken!\nDie Datei " + pdf + " kann nicht geschrieben werden.").toStdString());
    EXPECT_EQ(messages.shown()[1].icon, MessageIcon::Stop);
}

TEST(Printing, CancelPrintsNothing)
{
    QTemporaryDir folder;
    QtMessageBoxes messages;
    // Refusing the question must end the printing before the PDF is created.
    messages.setAnswerer([](const QtMessageBoxes::Shown&) { return MessageAnswer::Cancel; });
    const QString pdf = folder.path() + "/listing.pdf";
    EXPECT_FALSE(printProgram(programOf(1), QStringLiteral("Tovik"), PrintSettings{pdf}, messages));
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
} // namespace tovk
