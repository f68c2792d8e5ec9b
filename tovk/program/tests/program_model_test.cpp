#include "test_doubles.h"
#include "tovk/program/program_model.h"
#include "tovk/testing/recording_messages.h"

#include <gtest/gtest.h>

namespace tovk {
namespace {

using test::FakeClipboard;
using testing::RecordingMessages;

ProgramModel modelOf(ProgramLines lines)
{
    ProgramModel model;
    model.replaceAll(std::move(lines));
    return model;
}

// Depth is the number of tabs in front of the single blank: lines in the loop have one tab, lines
// in the decision's branches two. Inserting a line here shifts the indices that the tests below
// use.
ProgramLines loopProgram()
{
    return {"PROGRAMM",      " Ausgang 0 = I", " Wiederhole ",  "\t Signalton", "\t Wenn Tastendruck Dann",
            "\t\t Zahl + 1", "\t Sonst",       "\t\t Zahl - 1", "\t EndeWenn",  " Bis Durchl\xE4ufe = 3",
            "ENDE."};
}

// Starts with selectOnly so that an earlier selection is dropped, then adds the remaining lines
// one by one; both ends are included.
void selectRange(ProgramModel& model, int first, int last)
{
    model.selectOnly(first);
    for (int i = first + 1; i <= last; ++i) model.setSelected(i, true);
}

TEST(ProgramModel, NewProgramIsHeadAndEndWithLineOneSelected)
{
    ProgramModel model;
    EXPECT_EQ(model.lines(), (ProgramLines{"PROGRAMM", "ENDE."}));
    EXPECT_EQ(model.selectedLines(), std::vector<int>{1});
    EXPECT_EQ(model.focusLine(), 1);
    EXPECT_FALSE(model.isModified());
}

TEST(ProgramModel, CopyPutsLinesWithCrLfOnTheClipboard)
{
    auto model = modelOf(loopProgram());
    FakeClipboard clipboard;
    selectRange(model, 4, 8);
    ASSERT_TRUE(model.copySelection(clipboard));
    EXPECT_EQ(*clipboard.content, "\t Wenn Tastendruck Dann\r\n\t\t Zahl + 1\r\n\t Sonst\r\n"
                                  "\t\t Zahl - 1\r\n\t EndeWenn\r\n");
    EXPECT_FALSE(model.isModified());

    model.selectOnly(6); // a lone "Sonst" may not be taken
    // The old text is a marker: a refused copy must leave the clipboard as it was, not empty it.
    clipboard.content = "old";
    EXPECT_FALSE(model.copySelection(clipboard));
    EXPECT_EQ(*clipboard.content, "old");
}

TEST(ProgramModel, CutRemovesLinesAndSelectsTheLineNowAtTheirPlace)
{
    auto model = modelOf(loopProgram());
    FakeClipboard clipboard;
    selectRange(model, 3, 8);
    ASSERT_TRUE(model.cutSelection(clipboard));
    EXPECT_EQ(model.lines(),
              (ProgramLines{"PROGRAMM", " Ausgang 0 = I", " Wiederhole ", " Bis Durchl\xE4ufe = 3", "ENDE."}));
    // Six lines leave from index 3, so the "Bis" line moves from 9 to 3 and becomes the selection.
    EXPECT_EQ(model.selectedLines(), std::vector<int>{3});
    EXPECT_TRUE(model.isModified());
}

TEST(ProgramModel, CutKeepsTheLinesWhenTheClipboardCannotBeOpened)
{
    auto model = modelOf(loopProgram());
    FakeClipboard clipboard;
    clipboard.available = false;
    model.selectOnly(1);
    EXPECT_FALSE(model.cutSelection(clipboard));
    EXPECT_EQ(model.lines(), loopProgram());
    EXPECT_FALSE(model.isModified());
}

TEST(ProgramModel, PasteInFrontOfBisGoesOneLevelDeeper)
{
    auto model = modelOf(loopProgram());
    FakeClipboard clipboard;
    model.selectOnly(1);
    ASSERT_TRUE(model.copySelection(clipboard));
    model.selectOnly(9);
    ASSERT_TRUE(model.paste(clipboard));
    // "Bis" itself has no tab, but a line in front of it belongs to the loop body and gets one.
    // "Bis" moves on to 10 and is selected there, so a second paste would land behind the first.
    EXPECT_EQ(model.lines()[9], "\t Ausgang 0 = I");
    EXPECT_EQ(model.lines()[10], " Bis Durchl\xE4ufe = 3");
    EXPECT_EQ(model.selectedLines(), std::vector<int>{10});
    EXPECT_TRUE(model.isModified());
}

TEST(ProgramModel, PasteInFrontOfEndLinePutsBlockAtDepthZero)
{
    auto model = modelOf(loopProgram());
    FakeClipboard clipboard;
    selectRange(model, 4, 8);
    ASSERT_TRUE(model.copySelection(clipboard));
    model.selectOnly(10);
    ASSERT_TRUE(model.paste(clipboard));
    const ProgramLines tail(model.lines().begin() + 10, model.lines().end());
    // The block was copied at depth 1 and lands at depth 0: each line loses one tab, which keeps
    // the branches one level below "Wenn". The five lines fill 10 to 14, and "ENDE." is selected
    // at 15.
    EXPECT_EQ(tail,
              (ProgramLines{" Wenn Tastendruck Dann", "\t Zahl + 1", " Sonst", "\t Zahl - 1", " EndeWenn", "ENDE."}));
    EXPECT_EQ(model.selectedLines(), std::vector<int>{15});
}

TEST(ProgramModel, PasteRemovesExtraTabsOfForeignText)
{
    auto model = modelOf(loopProgram());
    FakeClipboard clipboard;
    clipboard.content = "\t\t\t A\r\n\t\t\t\t B\n\n\t\t\t C"; // LF only, empty line, no final end
    model.selectOnly(3);
    ASSERT_TRUE(model.paste(clipboard));
    // The least indented pasted lines have three tabs and the target depth is 1, so two tabs come
    // off each line: A goes from 3 to 1, B from 4 to 2. The empty line is dropped, which puts C
    // directly behind B.
    EXPECT_EQ(model.lines()[3], "\t A");
    EXPECT_EQ(model.lines()[4], "\t\t B");
    EXPECT_EQ(model.lines()[5], "\t C");
    EXPECT_EQ(model.lines()[6], "\t Signalton");
}

TEST(ProgramModel, PasteNeverGoesInFrontOfTheHeadLine)
{
    ProgramModel model;
    FakeClipboard clipboard;
    clipboard.content = " Signalton\r\n";
    model.selectOnly(0);
    ASSERT_TRUE(model.paste(clipboard));
    EXPECT_EQ(model.lines(), (ProgramLines{"PROGRAMM", " Signalton", "ENDE."}));
}

TEST(ProgramModel, PasteWithoutClipboardTextOnlySelectsTheLine)
{
    auto model = modelOf(loopProgram());
    FakeClipboard clipboard;
    selectRange(model, 3, 5);
    // The focus is set explicitly because the failed paste shrinks the selection of 3 to 5 to the
    // focus line.
    model.setFocusLine(5);
    EXPECT_FALSE(model.paste(clipboard));
    EXPECT_EQ(model.lines(), loopProgram());
    EXPECT_EQ(model.selectedLines(), std::vector<int>{5});
    EXPECT_FALSE(model.isModified());

    // On the head line the selection stays there.
    model.selectOnly(0);
    EXPECT_FALSE(model.paste(clipboard));
    EXPECT_EQ(model.selectedLines(), std::vector<int>{0});
}

TEST(ProgramModel, DeleteEmptyLoopFromEitherLine)
{
    // "Wiederhole" and "Bis" form a pair, so deleting either one removes both; a single one left
    // behind would break the structure. Each round needs a new model because the first deletion
    // uses up the loop.
    for (const int line : {2, 3}) {
        auto model = modelOf({"PROGRAMM", " Signalton", " Wiederhole ", " Bis Tastendruck", "ENDE."});
        RecordingMessages messages;
        model.selectOnly(line);
        EXPECT_TRUE(model.mayDeleteCurrentLine());
        model.deleteCurrentLine(messages);
        EXPECT_EQ(model.lines(), (ProgramLines{"PROGRAMM", " Signalton", "ENDE."}));
        // After the pair has gone, index 2 holds "ENDE.", which takes over the selection.
        EXPECT_EQ(model.selectedLines(), std::vector<int>{2});
        EXPECT_TRUE(model.isModified());
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST(ProgramModel, DeleteRefusesFullBlocksWithAMessage)
{
    auto model = modelOf(loopProgram());
    RecordingMessages messages;
    model.selectOnly(9);
    EXPECT_FALSE(model.mayDeleteCurrentLine());
    model.deleteCurrentLine(messages);
    model.selectOnly(4);
    model.deleteCurrentLine(messages);
    EXPECT_EQ(model.lines(), loopProgram());
    EXPECT_FALSE(model.isModified());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Wiederhole-Bis-Struktur nicht leer");
    EXPECT_EQ(messages.shown[1].text, "Wenn-Dann-Sonst-Struktur nicht leer");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Stop);
    EXPECT_EQ(messages.shown[0].caption, "Tovik");
}

TEST(ProgramModel, DeleteSonstAsksFirst)
{
    auto model = modelOf(loopProgram());
    RecordingMessages messages;
    // The first delete is answered No and must keep 11 lines; the second is answered Yes and
    // removes one.
    messages.answers = {MessageAnswer::No, MessageAnswer::Yes};
    model.selectOnly(6);
    model.deleteCurrentLine(messages);
    EXPECT_EQ(model.lineCount(), 11);
    model.deleteCurrentLine(messages);
    EXPECT_EQ(model.lineCount(), 10);
    // Without "Sonst" the line "Zahl - 1" moves up to 6 and now runs in the same branch as "Zahl +
    // 1", which is the change of program flow the question warns about.
    EXPECT_EQ(model.lines()[6], "\t\t Zahl - 1");
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "SONST kann gelöscht werden, ändert aber den Programmlauf!\n\nLÖSCHEN?");
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::YesNo);
}

TEST(ProgramModel, DeleteLeavesHeadAndEndLine)
{
    ProgramModel model;
    RecordingMessages messages;
    for (const int line : {0, 1}) {
        model.selectOnly(line);
        EXPECT_FALSE(model.mayDeleteCurrentLine());
        model.deleteCurrentLine(messages);
    }
    EXPECT_EQ(model.lines(), (ProgramLines{"PROGRAMM", "ENDE."}));
    // Head and end line are refused silently, unlike a block that still has content.
    EXPECT_TRUE(messages.shown.empty());
}

TEST(ProgramModel, DeletingTheLastLineSelectsTheOneBefore)
{
    auto model = modelOf({"PROGRAMM", " A", " B"}); // a hand-written file without end line
    RecordingMessages messages;
    model.selectOnly(2);
    model.deleteCurrentLine(messages);
    EXPECT_EQ(model.selectedLines(), std::vector<int>{1});
}

TEST(ProgramModel, SelectBlockExtendsTheSelection)
{
    auto model = modelOf(loopProgram());
    model.selectOnly(6);
    model.selectBlock(6);
    // Starting at "Sonst", the selection grows in both directions to the enclosing "Wenn" and
    // "EndeWenn", not to the outer loop.
    EXPECT_EQ(model.selectedLines(), (std::vector<int>{4, 5, 6, 7, 8}));
}

TEST(ProgramModel, InsertIndentsToTheBlockAndSelectsTheNextInsertionPoint)
{
    ProgramModel model; // focus on "ENDE."
    ASSERT_TRUE(model.insertStatement("Signalton"));
    EXPECT_EQ(model.lines(), (ProgramLines{"PROGRAMM", " Signalton", "ENDE."}));
    EXPECT_EQ(model.selectedLines(), std::vector<int>{2});
    EXPECT_TRUE(model.isModified());

    ASSERT_TRUE(model.insertLoop("Tastendruck"));
    EXPECT_EQ(model.lines()[2], " Wiederhole ");
    EXPECT_EQ(model.lines()[3], " Bis Tastendruck");
    // The "Bis" line is selected, so the next insertion goes into the new loop's body.
    EXPECT_EQ(model.selectedLines(), std::vector<int>{3});

    ASSERT_TRUE(model.insertDecision("Zahl = 127"));
    EXPECT_EQ(model.lines()[3], "\t Wenn Zahl = 127 Dann");
    EXPECT_EQ(model.lines()[4], "\t Sonst");
    EXPECT_EQ(model.lines()[5], "\t EndeWenn");
    // "Sonst" is selected, so the next statement lands in the branch behind "Dann", at depth 2.
    EXPECT_EQ(model.selectedLines(), std::vector<int>{4});

    ASSERT_TRUE(model.insertStatement("Uhr Start"));
    EXPECT_EQ(model.lines()[4], "\t\t Uhr Start");
}

TEST(ProgramModel, InsertOnTheHeadLineGoesToLineOne)
{
    ProgramModel model;
    model.insertStatement("Signalton");
    model.selectOnly(0);
    model.insertStatement("Uhr Start");
    // The second insertion has the head line as focus and still goes to index 1, pushing
    // "Signalton" to 2.
    EXPECT_EQ(model.lines(), (ProgramLines{"PROGRAMM", " Uhr Start", " Signalton", "ENDE."}));
}

TEST(ProgramModel, EditKindAndChangeKeepTheIndentation)
{
    auto model = modelOf(loopProgram());
    EXPECT_EQ(model.editKindOf(0), LineEditKind::ProgramInfo);
    EXPECT_EQ(model.editKindOf(1), LineEditKind::OutputCommand);
    EXPECT_EQ(model.editKindOf(2), LineEditKind::SelectBlock);
    EXPECT_EQ(model.editKindOf(3), LineEditKind::Information);
    EXPECT_EQ(model.editKindOf(4), LineEditKind::IfCondition);
    EXPECT_EQ(model.editKindOf(5), LineEditKind::ZahlCommand);
    EXPECT_EQ(model.editKindOf(9), LineEditKind::UntilCondition);
    EXPECT_EQ(model.editKindOf(10), LineEditKind::Information);

    model.changeStatement(5, "Zahl = 3");
    // The caller passes the bare statement; the two tabs and the blank are taken over from the old
    // line.
    EXPECT_EQ(model.lines()[5], "\t\t Zahl = 3");
    model.changeCondition(4, "Zahl > 1");
    EXPECT_EQ(model.lines()[4], "\t Wenn Zahl > 1 Dann");
    model.changeCondition(9, "Tastendruck");
    EXPECT_EQ(model.lines()[9], " Bis Tastendruck");
    EXPECT_EQ(model.selectedLines(), std::vector<int>{9});
    EXPECT_TRUE(model.isModified());
}

TEST(ProgramModel, InformationTextNamesIndexTextAndDepth)
{
    // The literal is split before "e" because a hex escape takes in every hex digit that follows;
    // unsplit, the last escape would swallow the "e".
    auto model = modelOf({"PROGRAMM", "\t\t Uhr Start",
                          "\t Gr\xFC\xDF"
                          "e",
                          "ENDE."});
    EXPECT_EQ(model.informationText(1), "Programmzeile: 1\nUhr Start\nTiefe: 2");
    // The line is stored as Windows-1252 bytes but the information text is expected in UTF-8, so
    // the text has to be converted on the way.
    EXPECT_EQ(model.informationText(2), "Programmzeile: 2\nGrüße\nTiefe: 1");
}

TEST(ProgramModel, MayChangeOnlyLinesTheDialogsBuild)
{
    auto model = modelOf(loopProgram());
    model.selectOnly(5);
    EXPECT_TRUE(model.mayChangeCurrentLine());
    model.selectOnly(3);
    EXPECT_FALSE(model.mayChangeCurrentLine());
    selectRange(model, 4, 5);
    EXPECT_FALSE(model.mayChangeCurrentLine());

    const std::pair<ProgramLine, bool> lines[] = {
        {"PROGRAMM", false},     {" Ausgang 0 = I", true},    {" Ausg\xE4nge = IOIO", true},
        {" Zahl + 1", true},     {" Warte 1 Sekunden", true}, {" Schreibe Zahl", true},
        {" Wiederhole ", false}, {" Bis Tastendruck", true},  {" Wenn Tastendruck Dann", true},
        {" Sonst", false},       {" EndeWenn", false},        {" Signalton", false},
        {"ENDE.", false}};
    ProgramLines program;
    for (const auto& [line, changeable] : lines) program.push_back(line);
    // The program is passed as a copy, so its lines remain available for the failure message
    // below.
    model = modelOf(program);
    for (int i = 0; i < static_cast<int>(program.size()); ++i) {
        model.selectOnly(i);
        EXPECT_EQ(model.mayChangeCurrentLine(), lines[i].second) << program[i];
    }
}

TEST(ProgramModel, WriteStatementNeedsTheWholeWord)
{
    EXPECT_TRUE(modelOf({"PROGRAMM", "\t Schreibe Zahl", "ENDE."}).containsWriteStatement());
    // The lower-case first letter is enough to miss: the keyword is compared with its case.
    EXPECT_FALSE(modelOf({"PROGRAMM", " schreibe Zahl", "ENDE."}).containsWriteStatement());
}

TEST(ProgramModel, EmptyListIsHandledWithoutFocus)
{
    auto model = modelOf({});
    FakeClipboard clipboard;
    RecordingMessages messages;
    // The clipboard does hold text, so the refused paste is due to the missing focus line and not
    // to an empty clipboard.
    clipboard.content = " A\r\n";
    EXPECT_FALSE(model.paste(clipboard));
    EXPECT_FALSE(model.insertStatement("Signalton"));
    model.deleteCurrentLine(messages);
    EXPECT_FALSE(model.maySelectionBeTaken());
    EXPECT_EQ(model.lineCount(), 0);
}

// Turns each notification into a short string, so one list shows both the order and the arguments
// of the calls.
class RecordingObserver : public ProgramObserver {
public:
    std::vector<std::string> events;
    void linesReset() override { events.push_back("reset"); }
    void linesInserted(int first, int count) override
    {
        events.push_back("insert " + std::to_string(first) + " " + std::to_string(count));
    }
    void linesRemoved(int first, int count) override
    {
        events.push_back("remove " + std::to_string(first) + " " + std::to_string(count));
    }
    void modifiedChanged(bool modified) override { events.push_back(modified ? "modified" : "unmodified"); }
};

TEST(ProgramModel, ObserversHearEveryChange)
{
    ProgramModel model;
    RecordingObserver observer;
    model.addObserver(&observer);
    RecordingMessages messages;
    model.insertLoop("Tastendruck");
    model.selectOnly(1);
    model.deleteCurrentLine(messages);
    model.setModified(false);
    model.removeObserver(&observer);
    model.insertStatement("Signalton");
    // Both loop lines are reported as one range, on insertion and on removal. The removal brings
    // no second "modified" because the flag is already set, and the last insertion is missing
    // because the observer was removed before it.
    EXPECT_EQ(observer.events, (std::vector<std::string>{"insert 1 2", "modified", "remove 1 2", "unmodified"}));
}

} // namespace
} // namespace tovk
