/*
 * Checks the block rules, which work on plain lists of lines: which selections may be taken, what
 * Delete does, which lines form a block, and how deep pasted or inserted lines go. Many cases
 * refer to one shared sample program by line index, so adding or moving a line there shifts their
 * expectations. Depth is counted in tabs; the single blank behind them does not count.
 */
#include "tovk/program/block_rules.h"

#include <gtest/gtest.h>

namespace tovk {
namespace {

// A loop around a decision; the indices are used by the cases below.
const ProgramLines kProgram = {
    "PROGRAMM",                 // 0
    " Ausgang 0 = I",           // 1
    " Wiederhole ",             // 2
    "\t Signalton",             // 3
    "\t Wenn Tastendruck Dann", // 4
    "\t\t Zahl + 1",            // 5
    "\t Sonst",                 // 6
    "\t\t Zahl - 1",            // 7
    "\t EndeWenn",              // 8
    " Bis Durchl\xE4ufe = 3",   // 9
    "ENDE.",                    // 10
};

// Both ends are included; a last below first gives an empty list.
std::vector<int> range(int first, int last)
{
    std::vector<int> r;
    for (int i = first; i <= last; ++i) r.push_back(i);
    return r;
}

struct SelectionCase {
    const char* what;
    std::vector<int> selected;
    bool accepted;
};

class SelectionCheck : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionCheck, AcceptsOnlyWholeBlocks)
{
    EXPECT_EQ(selectionMayBeTaken(kProgram, GetParam().selected), GetParam().accepted) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Selections, SelectionCheck,
    ::testing::Values(
        SelectionCase{"loop through its Bis", range(2, 9), true}, SelectionCase{"loop body only", range(3, 8), true},
        SelectionCase{"Wiederhole without Bis", range(2, 8), false}, SelectionCase{"single Wiederhole", {2}, false},
        SelectionCase{"single Sonst", {6}, false}, SelectionCase{"whole decision", range(4, 8), true},
        SelectionCase{"decision without its end", range(3, 7), false}, SelectionCase{"ordinary line", {1}, true},
        SelectionCase{"everything between head and end", range(1, 9), true},
        SelectionCase{"with head line", range(0, 1), false}, SelectionCase{"with end line", range(9, 10), false},
        SelectionCase{"gap", {1, 3}, false}, SelectionCase{"branch with a shallower Sonst", range(5, 7), false},
        SelectionCase{"nothing", {}, false}));

TEST(SelectionCheck, RefusesSelectionStartingWithBisEvenWhenCountsMatch)
{
    const ProgramLines lines = {"PROGRAMM", " Wiederhole ", " Bis A", " Wiederhole ", " Bis B", "ENDE."};
    EXPECT_FALSE(selectionMayBeTaken(lines, {2, 3}));
    EXPECT_TRUE(selectionMayBeTaken(lines, {1, 2}));
}

struct TargetDepthCase {
    int at;
    int depth;
};

class PasteTarget : public ::testing::TestWithParam<TargetDepthCase> {};

TEST_P(PasteTarget, GoesInsideTheBlockOfBisSonstAndEndeWenn)
{
    EXPECT_EQ(pasteTargetDepth(kProgram, GetParam().at), GetParam().depth);
}

INSTANTIATE_TEST_SUITE_P(Lines, PasteTarget,
                         ::testing::Values(TargetDepthCase{1, 0}, TargetDepthCase{3, 1}, TargetDepthCase{6, 2},
                                           TargetDepthCase{8, 2}, TargetDepthCase{9, 1},
                                           // "ENDE." passes the decision-end test but is last.
                                           TargetDepthCase{10, 0}));

// The shift is the target depth minus the first line's tabs, and applying it to every line keeps
// their nesting. In the first list 1 - 3 = -2 turns three and four tabs into one and two; in the
// second 2 - 0 = 2 turns none and one into two and three.
TEST(PasteReindent, ShiftsEveryLineByTheFirstLinesDifference)
{
    std::vector<ProgramLine> deeper = {"\t\t\t A", "\t\t\t\t B"};
    reindentPastedLines(deeper, 1);
    EXPECT_EQ(deeper, (std::vector<ProgramLine>{"\t A", "\t\t B"}));

    std::vector<ProgramLine> shallower = {" A", "\t B"};
    reindentPastedLines(shallower, 2);
    EXPECT_EQ(shallower, (std::vector<ProgramLine>{"\t\t A", "\t\t\t B"}));

    // A line with fewer leading tabs than the shift removes loses only those.
    std::vector<ProgramLine> ragged = {"\t\t X", " Y", "\t Z"};
    reindentPastedLines(ragged, 0);
    EXPECT_EQ(ragged, (std::vector<ProgramLine>{" X", " Y", " Z"}));
}

struct DeleteCase {
    const char* what;
    ProgramLines lines;
    int line;
    DeleteAction action;
};

class DeleteRules : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteRules, DecideByCaseSensitiveKeywords)
{
    EXPECT_EQ(deleteAction(GetParam().lines, GetParam().line), GetParam().action) << GetParam().what;
}

// Each opening line is followed directly by its closing line, which makes both blocks empty,
// unlike those of the sample program.
const ProgramLines kEmptyBlocks = {"PROGRAMM",  " Wiederhole ", " Bis Tastendruck", " Wenn Tastendruck Dann",
                                   " EndeWenn", "ENDE."};

INSTANTIATE_TEST_SUITE_P(
    Lines, DeleteRules,
    ::testing::Values(
        DeleteCase{"head line", kProgram, 0, DeleteAction::Nothing},
        DeleteCase{"end line", kProgram, 10, DeleteAction::Nothing},
        DeleteCase{"no such line", kProgram, 11, DeleteAction::Nothing},
        DeleteCase{"Sonst", kProgram, 6, DeleteAction::AskElse},
        DeleteCase{"ordinary", kProgram, 5, DeleteAction::DeleteLine},
        DeleteCase{"Bis of a full loop", kProgram, 9, DeleteAction::LoopNotEmpty},
        DeleteCase{"Wiederhole of a full loop", kProgram, 2, DeleteAction::LoopNotEmpty},
        DeleteCase{"EndeWenn of a full decision", kProgram, 8, DeleteAction::DecisionNotEmpty},
        DeleteCase{"Wenn of a full decision", kProgram, 4, DeleteAction::DecisionNotEmpty},
        DeleteCase{"Wiederhole of an empty loop", kEmptyBlocks, 1, DeleteAction::DeleteWithNext},
        DeleteCase{"Bis of an empty loop", kEmptyBlocks, 2, DeleteAction::DeleteWithPrevious},
        DeleteCase{"Wenn of an empty decision", kEmptyBlocks, 3, DeleteAction::DeleteWithNext},
        DeleteCase{"EndeWenn of an empty decision", kEmptyBlocks, 4, DeleteAction::DeleteWithPrevious},
        // Deletion is case-sensitive: a small "bis" is an ordinary line.
        DeleteCase{"small bis", {"PROGRAMM", " bis x", "ENDE."}, 1, DeleteAction::DeleteLine},
        // "Wenn" right in front of the end line: "ENDE." is no "Ende".
        DeleteCase{"Wenn before ENDE.", {"PROGRAMM", " Wenn x Dann", "ENDE."}, 1, DeleteAction::DecisionNotEmpty}));

TEST(BlockSelection, WalksToTheMatchingLineOfTheSameDepth)
{
    EXPECT_EQ(blockLines(kProgram, 2), range(2, 9));
    EXPECT_EQ(blockLines(kProgram, 8), (std::vector<int>{8, 7, 6, 5, 4}));
    EXPECT_EQ(blockLines(kProgram, 6), (std::vector<int>{6, 5, 4, 7, 8}));
    EXPECT_EQ(blockLines(kProgram, 3), (std::vector<int>{3}));
}

// The two directions end differently: downward the "ENDE." line is included, upward the head line
// at index 0 is left out.
TEST(BlockSelection, WalkWithoutStopLineEndsAtFirstOrLastLine)
{
    const ProgramLines broken = {"PROGRAMM", " A", " Wiederhole ", " B", "ENDE."};
    EXPECT_EQ(blockLines(broken, 2), (std::vector<int>{2, 3, 4}));
    const ProgramLines noStart = {"PROGRAMM", " A", " EndeWenn", "ENDE."};
    EXPECT_EQ(blockLines(noStart, 2), (std::vector<int>{2, 1}));
}

// The index names the line to insert in front of, and the line above it decides. At 5 that is
// "Wenn" with one tab, giving 2; at 9 it is "EndeWenn", whose one tab is kept. Case counts, so the
// small "wiederhole" opens nothing.
TEST(InsertionDepth, OneDeeperBehindOpeningLines)
{
    EXPECT_EQ(insertionDepth(kProgram, 1), 0);
    EXPECT_EQ(insertionDepth(kProgram, 3), 1);  // behind "Wiederhole"
    EXPECT_EQ(insertionDepth(kProgram, 5), 2);  // behind "Wenn"
    EXPECT_EQ(insertionDepth(kProgram, 7), 2);  // behind "Sonst"
    EXPECT_EQ(insertionDepth(kProgram, 9), 1);  // behind "EndeWenn"
    EXPECT_EQ(insertionDepth(kProgram, 10), 0); // behind "Bis"
    EXPECT_EQ(insertionDepth({"PROGRAMM", " wiederhole ", "ENDE."}, 2), 0);
}

} // namespace
} // namespace tovk
