/*
 * Recognises arbitrary bytes as one program line and checks that the views in the result stay
 * inside it. The other line functions run on the same bytes only to show that they return.
 */
#include "tovk/program/condition.h"
#include "tovk/program/program_line.h"
#include "tovk/program/statement.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Every view of a recognised statement lies inside its line.
static void requireInside(std::string_view part, std::string_view line)
{
    // An empty view may have no address in the line, so it is not compared.
    if (part.empty()) return;
    if (part.data() < line.data() || part.data() + part.size() > line.data() + line.size()) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    const auto s = tovk::recognizeStatement(line);
    requireInside(s.outputWord, line);
    requireInside(s.operand, line);
    requireInside(s.argument, line);
    // Only these two kinds have their argument read as a condition.
    if (s.kind == tovk::StatementKind::Until || s.kind == tovk::StatementKind::If) tovk::recognizeCondition(s.argument);
    tovk::lineDepth(line);
    tovk::decisionIndentation(line);
    tovk::numberedLineText(static_cast<int>(size), line);
    return 0;
}
