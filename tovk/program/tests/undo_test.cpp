#include "test_doubles.h"
#include "tovk/program/program_model.h"
#include "tovk/testing/recording_messages.h"

#include <gtest/gtest.h>

#include <functional>

namespace tovk {
namespace {

using test::FakeClipboard;
using testing::RecordingMessages;

ProgramLines sample()
{
    return {"PROGRAMM", " Ausgang 0 = I", " Wiederhole ", " Bis Tastendruck", " Signalton", "ENDE."};
}

// Each kind of edit the editor offers, on the sample with line 4
// ("Signalton") the focus line; every one is a single step of undo.
TEST(ProgramUndo, EachEditKindIsOneStepThatUndoAndRedoRestore)
{
    struct Case {
        const char* name;
        std::function<void(ProgramModel&, FakeClipboard&, RecordingMessages&)> edit;
    };
    const Case cases[] = {
        {"insert", [](ProgramModel& m, FakeClipboard&, RecordingMessages&) { m.insertStatement("Uhr Start"); }},
        {"insert loop", [](ProgramModel& m, FakeClipboard&, RecordingMessages&) { m.insertLoop("Tastendruck"); }},
        {"insert decision",
         [](ProgramModel& m, FakeClipboard&, RecordingMessages&) { m.insertDecision("Tastendruck"); }},
        {"change", [](ProgramModel& m, FakeClipboard&, RecordingMessages&) { m.changeStatement(1, "Ausgang 2 = O"); }},
        {"change condition",
         [](ProgramModel& m, FakeClipboard&, RecordingMessages&) { m.changeCondition(3, "Zahl = 3"); }},
        {"delete", [](ProgramModel& m, FakeClipboard&, RecordingMessages& s) { m.deleteCurrentLine(s); }},
        {"delete empty loop",
         [](ProgramModel& m, FakeClipboard&, RecordingMessages& s) {
             // Selecting the "Wiederhole" line is enough: the deletion takes "Bis" along, and both
             // must return in one undo.
             m.selectOnly(2);
             m.deleteCurrentLine(s);
         }},
        {"cut",
         [](ProgramModel& m, FakeClipboard& c, RecordingMessages&) {
             m.selectOnly(2);
             // The loop can only be cut whole, so its "Bis" line is added to the selection.
             m.setSelected(3, true);
             m.cutSelection(c);
         }},
        {"paste",
         [](ProgramModel& m, FakeClipboard& c, RecordingMessages&) {
             // Two lines are pasted to show that one undo removes both.
             c.content = " Zahl + 1\r\n Zahl + 2\r\n";
             m.paste(c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramModel model;
        model.replaceAll(sample());
        // Marks the sample as the saved state, so that the flag can be expected clear after undo
        // and set again after redo.
        model.setModified(false);
        model.selectOnly(4);
        FakeClipboard clipboard;
        RecordingMessages messages;
        c.edit(model, clipboard, messages);
        const ProgramLines after = model.lines();
        // Guards the checks below: if the edit changed nothing, a useless undo would seem to
        // restore the sample.
        ASSERT_NE(after, sample());
        ASSERT_TRUE(model.canUndo());

        ASSERT_TRUE(model.undo());
        EXPECT_EQ(model.lines(), sample());
        EXPECT_FALSE(model.isModified());
        EXPECT_FALSE(model.canUndo());
        EXPECT_FALSE(model.selectedLines().empty());

        ASSERT_TRUE(model.redo());
        EXPECT_EQ(model.lines(), after);
        EXPECT_TRUE(model.isModified());
        EXPECT_FALSE(model.canRedo());
    }
}

TEST(ProgramUndo, RefusedEditsRecordNoStep)
{
    ProgramModel model;
    // The loop has a body, so deleting its first line is refused, and replaceAll itself must not
    // leave a step to undo.
    model.replaceAll({"PROGRAMM", " Wiederhole ", " \t Signalton", " Bis Tastendruck", "ENDE."});
    FakeClipboard empty;
    RecordingMessages messages;
    model.selectOnly(1);
    model.deleteCurrentLine(messages); // a loop that is not empty
    model.paste(empty);
    model.selectOnly(0);
    model.deleteCurrentLine(messages); // the head line
    EXPECT_FALSE(model.canUndo());
}

TEST(ProgramUndo, TheModifiedFlagReadsClearOnlyAtTheSavedState)
{
    ProgramModel model;
    model.insertStatement("Signalton");
    model.insertStatement("Uhr Start");
    model.setModified(false); // saved with both lines
    model.undo();
    EXPECT_TRUE(model.isModified());
    model.redo();
    EXPECT_FALSE(model.isModified());
    model.undo();
    // The two undos lead back to the new program. The saved state has two more lines and is now
    // reachable only by redo.
    model.undo();
    EXPECT_TRUE(model.isModified());      // not the saved form
    model.insertStatement("Neues Blatt"); // a new branch: the saved state is gone
    EXPECT_FALSE(model.canRedo());
    // The insertion dropped the redo steps, and the saved state with them. The model is back at
    // the new program, yet the flag must stay set.
    model.undo();
    EXPECT_TRUE(model.isModified());
}

TEST(ProgramUndo, KeepsAtLeastAHundredStepsAndANewProgramHasNone)
{
    ProgramModel model;
    for (int i = 0; i < 150; ++i) model.insertStatement("Zahl + " + std::to_string(i));
    int undone = 0;
    while (model.undo()) ++undone;
    EXPECT_EQ(undone, 150);
    EXPECT_EQ(model.lines(), (ProgramLines{"PROGRAMM", "ENDE."}));

    // One redo leaves one step to undo and 149 to redo, so replaceAll has to clear both directions
    // for the checks below.
    model.redo();
    model.replaceAll(sample());
    EXPECT_FALSE(model.canUndo());
    EXPECT_FALSE(model.canRedo());
}

TEST(ProgramUndo, TheAttachmentIsUndoneWithItsStep)
{
    ProgramModel model;
    // The type is spelled out because any_cast asks for exactly std::string; a plain literal would
    // be held as a character pointer and the cast would throw.
    model.setUndoAttachment(std::string("vorher"));
    // Opens a step without any line edit. The attachment set before belongs to the state undo
    // returns to, the one set afterwards to the state redo restores.
    model.recordUndoStep();
    model.setUndoAttachment(std::string("nachher"));
    model.undo();
    EXPECT_EQ(std::any_cast<std::string>(model.undoAttachment()), "vorher");
    model.redo();
    EXPECT_EQ(std::any_cast<std::string>(model.undoAttachment()), "nachher");
}

TEST(ProgramBreakpoints, MoveWithTheirLinesAndGoWithARemovedLine)
{
    ProgramModel model;
    model.replaceAll(sample());
    model.toggleBreakpoint(1);
    model.toggleBreakpoint(4);
    EXPECT_EQ(model.breakpoints(), (std::set<int>{1, 4}));
    model.setFocusLine(2);
    model.insertStatement("Signalton");
    EXPECT_EQ(model.breakpoints(), (std::set<int>{1, 5}));
    RecordingMessages messages;
    model.selectOnly(1);
    model.deleteCurrentLine(messages);
    EXPECT_EQ(model.breakpoints(), (std::set<int>{4}));
    model.toggleBreakpoint(4);
    EXPECT_TRUE(model.breakpoints().empty());
    model.toggleBreakpoint(3);
    model.replaceAll(sample());
    EXPECT_TRUE(model.breakpoints().empty());
}

TEST(ProgramBreakpoints, StayOnTheirLineThroughUndoAndRedo)
{
    ProgramModel model;
    model.replaceAll(sample());
    model.toggleBreakpoint(4);
    model.selectOnly(1);
    model.insertStatement("Uhr Start");
    EXPECT_EQ(model.breakpoints(), std::set<int>{5});
    model.undo();
    EXPECT_EQ(model.breakpoints(), std::set<int>{4});
    model.redo();
    EXPECT_EQ(model.breakpoints(), std::set<int>{5});
}

} // namespace
} // namespace tovk
