#include "tovk/program/clipboard.h"
#include "tovk/program/program_model.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

// The clipboard text of program lines, from another program or another
// copy of tovk, pasted at any line of a small program. The first byte picks
// the line, the rest is the clipboard's text. Pasting never inserts in
// front of the head line, never changes the lines around the pasted ones,
// never leaves a line break inside a line, and one undo gives the program
// back as it was.
namespace {

class FuzzClipboard : public tovk::Clipboard {
public:
    explicit FuzzClipboard(std::optional<std::string> text) : text_(std::move(text)) {}
    std::optional<std::string> text() override { return text_; }
    bool setText(std::string_view text) override
    {
        text_ = std::string(text);
        return true;
    }

private:
    std::optional<std::string> text_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    tovk::ProgramModel model;
    model.replaceAll({"PROGRAMM", " Wiederhole ", "\t Ausg\xE4nge = IOIO", " Bis Tastendruck", " Wenn Zahl = 1 Dann",
                      "\t Signalton", " Sonst", " EndeWenn", "ENDE."});
    const tovk::ProgramLines before = model.lines();
    const int at = data[0] % (model.lineCount() + 1) - 1; // -1: no focus line
    model.setFocusLine(at);
    FuzzClipboard clipboard(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const bool pasted = model.paste(clipboard);

    const tovk::ProgramLines& after = model.lines();
    if (after.front() != "PROGRAMM" || after.back() != "ENDE.") std::abort();
    for (const auto& line : after)
        if (line.find('\n') != std::string::npos) std::abort();
    if (!pasted) {
        if (after != before) std::abort();
        return 0;
    }
    // The lines in front of the paste and behind it are as they were.
    const std::size_t added = after.size() - before.size();
    const std::size_t first = static_cast<std::size_t>(at <= 0 ? 1 : at);
    for (std::size_t i = 0; i < first; ++i)
        if (after[i] != before[i]) std::abort();
    for (std::size_t i = first; i < before.size(); ++i)
        if (after[i + added] != before[i]) std::abort();
    if (!model.undo() || model.lines() != before) std::abort();
    return 0;
}
