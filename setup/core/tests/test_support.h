#pragma once

#include "setup/core/messages.h"
#include "setup/core/program_manager.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace setup::test {

// A fresh folder under the system's temporary folder, removed at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // The path as the installer's dialogs would hold it.
    std::string text() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

struct RecordingMessages : MessageSink {
    void showMessage(std::string_view text) override { texts.emplace_back(text); }
    void showNotice(std::string_view text) override { notices.emplace_back(text); }
    std::vector<std::string> texts;
    std::vector<std::string> notices;
};

struct RecordingProgramManager : ProgramManager {
    bool initiate() override { return answers; }
    bool execute(std::string_view commands) override
    {
        executed.emplace_back(commands);
        return answers;
    }
    void terminate() override { ++terminated; }
    bool answers = true;
    std::vector<std::string> executed;
    int terminated = 0;
};

void writeFile(const std::filesystem::path& file, std::string_view bytes);
std::string readFile(const std::filesystem::path& file);

// An SZDD file that holds `data` as literals only: the simplest stream the
// format allows, readable by every expander.
std::string szddLiterals(std::string_view data, char missingChar);

// Bytes with repeats and every byte value, so that a compressor finds
// matches.
std::string sampleData(std::size_t size);

} // namespace setup::test
