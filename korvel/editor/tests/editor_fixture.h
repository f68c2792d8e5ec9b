#pragma once

// The editor on the headless screen, in the main program's window
// (framed, 1,4 to 80,24: 78 x 19 inside), with scripted keys; the script's
// end reads as Esc, which leaves the editor.

#include "clock/clock.h"
#include "korvel/editor/edit_text.h"
#include "korvel/editor/text_file.h"
#include "korvel/textui/console.h"
#include "korvel/textui/scripted_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel::test {

struct EditorHarness {
    void setText(const std::vector<std::string>& lines);
    std::vector<std::string> lines() const;
    // Opens the window and runs the editor until the keys are used up.
    void edit(int width = 75, int height = 18, bool showStatus = true);
    // Window row (1 = the status row) as the screen shows it, 78 columns.
    std::string row(int windowRow) const;
    int cursorWindowColumn() { return console.screen().cursorScreenX() - 1; }
    unsigned bells() { return console.screen().bellCount(); }

    ScriptedKeys& k() { return keys; }
    void ctrl(char letter) { keys.ch(static_cast<std::uint8_t>(letter - '@')); }
    void text(const std::string& cp437) { keys.text(cp437); }
    void times(int n, std::uint8_t code)
    {
        for (int i = 0; i < n; ++i) keys.ch(code);
    }

    kubel::ManualClock clock;
    ScriptedKeys keys{&clock};
    Console console{clock, keys};
    EditorState state;
    SourceText source;
    EditPosition position;
};

class EditorTest : public ::testing::Test, public EditorHarness {};

// A scratch folder, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

} // namespace korvel::test
