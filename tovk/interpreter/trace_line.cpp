/*
 * Joins index, unindented text and Zahl into one trace line and adds the pass counters while a
 * loop is open.
 */
#include "tovk/interpreter/trace_line.h"

#include "tovk/program/keyword_match.h"

namespace tovk {

std::string traceLine(int index, const ProgramLine& line, int zahl, const RunState& run)
{
    std::string text =
        std::to_string(index) + ": " + std::string(behindIndentation(line)) + "  [Zahl=" + std::to_string(zahl) + "]";
    if (run.loopDepth > 0) {
        text += "  [Durchlauf=";
        // Depth counts from 1, so slot 0 is left out.
        for (int depth = 1; depth <= run.loopDepth; ++depth) {
            if (depth > 1) text += ',';
            text += std::to_string(run.passCounters[static_cast<std::size_t>(depth)]);
        }
        text += ']';
    }
    return text;
}

} // namespace tovk
