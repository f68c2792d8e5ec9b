/*
 * Decides which program lines may be taken, how deep pasted or inserted lines go, what a deletion
 * may remove and which lines form a block. Everything rests on two properties of a line, its
 * keyword and its depth: the opening, middle and closing lines of one block share a depth, and the
 * lines inside lie deeper. Selection, paste and block selection test keywords in either letter
 * case, while deletion and insertion test them exactly, so the two helpers must not be swapped.
 * Apart from the reindenting, the functions only read the lines and leave the change to the
 * caller.
 */
#include "tovk/program/block_rules.h"

#include "tovk/program/keyword_match.h"
#include "tovk/program/keywords.h"

#include <algorithm>

namespace tovk {

namespace {

using namespace keyword;

bool blockTest(std::string_view line, std::string_view word, std::size_t significant)
{
    return startsWithKeyword(behindIndentation(line), word, significant, LetterCase::Either);
}

bool exactTest(std::string_view line, std::string_view word, std::size_t significant)
{
    return startsWithKeyword(behindIndentation(line), word, significant, LetterCase::Exact);
}

bool valid(const ProgramLines& lines, int i)
{
    return i >= 0 && i < static_cast<int>(lines.size());
}

// A line of nothing but tabs counts in full.
int leadingTabs(std::string_view line)
{
    const auto end = line.find_first_not_of('\t');
    return static_cast<int>(end == std::string_view::npos ? line.size() : end);
}

// Looks only at lines of the given depth, since deeper block lines belong to inner blocks.
// Openings and closings are netted, so this checks their number and not their order.
bool countsBalance(const ProgramLines& lines, const std::vector<int>& selected, int depth)
{
    int decisions = 0;
    int loops = 0;
    for (const int i : selected) {
        const auto& line = lines[i];
        if (lineDepth(line) != depth) continue;
        decisions += isDecisionStart(line) ? 1 : 0;
        decisions -= isDecisionEnd(line) ? 1 : 0;
        loops += isLoopStart(line) ? 1 : 0;
        loops -= isLoopEnd(line) ? 1 : 0;
    }
    return decisions == 0 && loops == 0;
}

} // namespace

bool isLoopStart(std::string_view line)
{
    return blockTest(line, kWiederhole, 3);
}
bool isLoopEnd(std::string_view line)
{
    return blockTest(line, kBis, 3);
}
bool isDecisionStart(std::string_view line)
{
    return blockTest(line, kWenn, 2);
}
bool isDecisionMiddle(std::string_view line)
{
    return blockTest(line, kSonst, 3);
}
bool isDecisionEnd(std::string_view line)
{
    return blockTest(line, kEnde, 3);
}

bool isAnyBlockLine(std::string_view line)
{
    return isLoopStart(line) || isLoopEnd(line) || isDecisionStart(line) || isDecisionMiddle(line) ||
           isDecisionEnd(line);
}

// The first and last entries stand for the whole range in the checks against head and end line,
// which is why the indices must ascend.
bool selectionMayBeTaken(const ProgramLines& lines, const std::vector<int>& selected)
{
    const int last = static_cast<int>(lines.size()) - 1;
    if (selected.empty() || selected.front() <= 0 || selected.back() >= last) return false;
    if (!std::all_of(selected.begin(), selected.end(), [&](int i) { return valid(lines, i); })) return false;
    // A single line is never a whole block, so any block line is refused on its own.
    if (selected.size() == 1) return !isAnyBlockLine(lines[selected.front()]);
    // Several lines must follow one another without a gap.
    for (std::size_t k = 1; k < selected.size(); ++k)
        if (selected[k] != selected[k - 1] + 1) return false;
    const auto& first = lines[selected.front()];
    const int depth = lineDepth(first);
    if (lineDepth(lines[selected.back()]) != depth || isLoopEnd(first)) return false;
    if (!countsBalance(lines, selected, depth)) return false;
    // A line shallower than the first would mean that the selection runs out of the block it began
    // in.
    return std::none_of(selected.begin(), selected.end(), [&](int i) { return lineDepth(lines[i]) < depth; });
}

// Lines pasted in front of a closing or middle line land inside the block, one deeper than that
// line: in front of a "Bis" at depth 1 they get depth 2. The end line also passes as a decision
// end, but closes no block, so it adds nothing.
int pasteTargetDepth(const ProgramLines& lines, int at)
{
    if (!valid(lines, at)) return 0;
    const auto& line = lines[at];
    const bool isLast = at == static_cast<int>(lines.size()) - 1;
    int depth = lineDepth(line);
    depth += isLoopEnd(line) ? 1 : 0;
    depth += isDecisionEnd(line) && !isLast ? 1 : 0;
    depth += isDecisionMiddle(line) ? 1 : 0;
    return depth;
}

// The shift comes from the first line and applies to all, which keeps the nesting within the
// pasted lines. With a first line at depth 2 and target 1, each line loses one tab; a line without
// tabs stays as it is.
void reindentPastedLines(std::vector<ProgramLine>& pasted, int targetDepth)
{
    if (pasted.empty()) return;
    const int shift = targetDepth - lineDepth(pasted.front());
    for (auto& line : pasted) {
        if (shift > 0)
            line.insert(0, static_cast<std::size_t>(shift), '\t');
        else if (shift < 0)
            line.erase(0, static_cast<std::size_t>(std::min(-shift, leadingTabs(line))));
    }
}

// A block counts as empty when its opening and closing lines are direct neighbours, and then both
// go together. A "Sonst" between them makes it not empty, so that line has to be deleted first.
DeleteAction deleteAction(const ProgramLines& lines, int c)
{
    if (c <= 0 || !valid(lines, c)) return DeleteAction::Nothing;
    const auto& line = lines[c];
    const auto previousIs = [&](std::string_view word, std::size_t n) {
        return valid(lines, c - 1) && exactTest(lines[c - 1], word, n);
    };
    const auto nextIs = [&](std::string_view word, std::size_t n) {
        return valid(lines, c + 1) && exactTest(lines[c + 1], word, n);
    };
    if (exactTest(line, kEndeDot, 3)) return DeleteAction::Nothing;
    if (exactTest(line, kSonst, 3)) return DeleteAction::AskElse;
    if (exactTest(line, kBis, 3))
        return previousIs(kWiederhole, 3) ? DeleteAction::DeleteWithPrevious : DeleteAction::LoopNotEmpty;
    if (exactTest(line, kWiederhole, 3))
        return nextIs(kBis, 3) ? DeleteAction::DeleteWithNext : DeleteAction::LoopNotEmpty;
    if (exactTest(line, kEnde, 3))
        return previousIs(kWenn, 2) ? DeleteAction::DeleteWithPrevious : DeleteAction::DecisionNotEmpty;
    if (exactTest(line, kWenn, 2))
        return nextIs(kEnde, 3) ? DeleteAction::DeleteWithNext : DeleteAction::DecisionNotEmpty;
    return DeleteAction::DeleteLine;
}

// The result is in visiting order, not ascending: with "Wenn" at 3, "Sonst" at 5 and "EndeWenn" at
// 7, starting at 5 gives 5, 4, 3, 6, 7. It must be sorted before selectionMayBeTaken can judge it.
std::vector<int> blockLines(const ProgramLines& lines, int s)
{
    if (!valid(lines, s)) return {};
    const int depth = lineDepth(lines[s]);
    const int last = static_cast<int>(lines.size()) - 1;
    std::vector<int> visited{s};
    const auto walkForward = [&](int from, bool (*stop)(std::string_view)) {
        for (int i = from; i <= last; ++i) {
            visited.push_back(i);
            // The depth comparison passes over the closing lines of nested blocks. Without a match
            // the walk takes everything up to the last line.
            if (lineDepth(lines[i]) == depth && stop(lines[i])) return;
        }
    };
    const auto walkBackward = [&](int from) {
        for (int i = from; i >= 1; --i) {
            visited.push_back(i);
            if (lineDepth(lines[i]) == depth && isDecisionStart(lines[i])) return;
        }
    };
    const auto& start = lines[s];
    if (isLoopStart(start)) {
        walkForward(s + 1, isLoopEnd);
    } else if (isDecisionMiddle(start)) {
        walkBackward(s - 1);
        walkForward(s + 1, isDecisionEnd);
    } else if (isDecisionEnd(start)) {
        walkBackward(s - 1);
    }
    return visited;
}

// Only the line above matters, so `at` may also be one past the last line.
int insertionDepth(const ProgramLines& lines, int at)
{
    if (at <= 0 || !valid(lines, at - 1)) return 0;
    const auto& above = lines[at - 1];
    int depth = lineDepth(above);
    if (exactTest(above, kWiederhole, 3) || exactTest(above, kWenn, 2) || exactTest(above, kSonst, 3)) ++depth;
    return depth;
}

} // namespace tovk
