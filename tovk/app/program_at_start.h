#pragma once

#include <filesystem>

namespace tovk {

class MainWindow;
class MessageBoxes;
class ProgramEditor;
struct ProgramSettings;

// `tovk FILE.TVK`: the file opened in the program editor, which is shown.
// A file that cannot be read says so and leaves the start screen.
void openProgramAtStart(ProgramEditor& editor, MainWindow& window, MessageBoxes& messages,
                        const std::filesystem::path& file);

// At the start after tovk was ended from outside with an unsaved program:
// names the rescue copy and offers to open it.
void offerRescueCopy(ProgramEditor& editor, MainWindow& window, MessageBoxes& messages,
                     const std::filesystem::path& copy);

// Ended from outside: an unsaved program is written as a rescue copy
// (see rescue_copy.h), noted in the settings for the next start and named
// on standard error.
void rescueUnsavedProgram(ProgramEditor& editor, const ProgramSettings& settings);

} // namespace tovk
