#pragma once

#include "tovk/shell/device_link.h"
#include "tovk/shell/message_box.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tovk::testing {

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovk_shell_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct ShownMessage {
    std::string caption;
    std::string text;
    MessageIcon icon;
    MessageButtons buttons;
};

// Answers every box with OK and remembers what it showed.
class RecordingMessages final : public MessageBoxes {
public:
    MessageAnswer show(std::string_view caption, std::string_view text, MessageIcon icon,
                       MessageButtons buttons) override {
        shown.push_back({std::string(caption), std::string(text), icon, buttons});
        if (onShow) {
            onShow();
        }
        return MessageAnswer::Ok;
    }
    std::vector<ShownMessage> shown;
    std::function<void()> onShow; // runs while the box is "open"
};

class ScriptedHost final : public LinkHost {
public:
    bool isCtrlDown() override { return ctrlDown; }
    void discardPendingKeys() override {
        ++discards;
        if (messages) {
            messagesAtDiscard = static_cast<int>(messages->shown.size());
        }
    }
    bool ctrlDown = false;
    int discards = 0;
    RecordingMessages* messages = nullptr;
    int messagesAtDiscard = -1;
};

// The COM mapping is read from the settings file in these tests, so the
// environment must not override it.
inline void clearComEnvironment() {
    for (int n = 1; n <= 4; ++n) {
        ::unsetenv(("KUBEL_COM" + std::to_string(n)).c_str());
    }
}

} // namespace tovk::testing
