/*
 * Feeds arbitrary text to the condition recogniser and aborts if the operand leaves the text or an
 * analog channel is not 1 to 4.
 */
#include "tovk/program/condition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto c = tovk::recognizeCondition(text);
    // An empty view may point anywhere, so only a non-empty one is compared.
    if (!c.operand.empty() &&
        (c.operand.data() < text.data() || c.operand.data() + c.operand.size() > text.data() + text.size()))
        std::abort();
    if (c.kind == tovk::ConditionKind::Analog && (c.channel < 1 || c.channel > 4)) std::abort();
    return 0;
}
