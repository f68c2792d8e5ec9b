/*
 * Evaluates arbitrary text as the text of a write statement, with fixed input values, then wraps
 * the result. Wrapping may choose where to break, but the pieces joined again must equal the
 * result.
 */
#include "tovk/interpreter/write_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class Values final : public tovk::WriteValues {
public:
    int zahl() override { return 200; }
    int analogInput(int channel) override { return channel * 60; }
    int randomValue() override { return 32767; }
    int digitalInputs() override { return 254; }
    double stopwatchSeconds() override { return 4294967.295; }
};

} // namespace

// First byte: the three format flags and a window width; the rest: the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const tovk::WriteFormats formats{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
    // The upper five bits give a width of 0 to 31. A first byte of 45 sets the first and third
    // flags and the width 5. At width 0 no character fits, and still none may be lost.
    const std::size_t width = data[0] >> 3;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Values values;
    tovk::isValidWriteText(text);
    const auto result = tovk::evaluateWriteText(text, formats, values);
    const auto entries = tovk::wrapResult(result, [width](std::string_view part) { return part.size() <= width; });
    std::string joined;
    for (const auto& entry : entries) joined += entry;
    if (joined != result) std::abort();
    return 0;
}
