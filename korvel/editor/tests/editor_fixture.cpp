/*
 * Prepares a text, runs the editor on it and reads the outcome back from the line list and the
 * screen, with helpers for scratch files.
 */
#include "editor_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace korvel::test {

void EditorHarness::setText(const std::vector<std::string>& lines)
{
    source.replace(buildTextList(state.heap, lines));
}

std::vector<std::string> EditorHarness::lines() const
{
    std::vector<std::string> result;
    for (const TextLine* line = source.first; line; line = line->next) result.emplace_back(line->text.text());
    return result;
}

// Text, position and state carry over, so a second call goes on where the first ended.
void EditorHarness::edit(int width, int height, bool showStatus)
{
    console.windows().openFramedWindow(1, 4, 80, 24, "Test");
    editText(console, state, source.first, position, width, height, showStatus);
}

std::string EditorHarness::row(int windowRow) const
{
    // The frame takes screen row 4 and column 1, so window row 1 is screen row 5.
    return const_cast<Console&>(console).screen().rowText(4 + windowRow, 2, 79);
}

TempFolder::TempFolder()
{
    // A writable array, because mkdtemp puts the final name into it.
    char pattern[] = "/tmp/korvel-editor-XXXXXX";
    folder_ = ::mkdtemp(pattern);
}

TempFolder::~TempFolder()
{
    std::filesystem::remove_all(folder_);
}

std::string readBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace korvel::test
