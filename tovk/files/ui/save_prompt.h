#pragma once

#include "tovk/dialogs/dialog_layer.h"
#include "tovk/files/ui/dialog_runner.h"
#include "tovk/resources/dialog_ids.h"

#include <filesystem>
#include <string>

namespace tovk {

class MessageBoxes;
class ProgramDocument;

inline constexpr int kIdNo = static_cast<int>(resources::SaveQuestionControl::kNo);

// SICHDAT: the question whether to save a changed program, with OK (save),
// "Nein" (7) and "Abbrechen".
class SavePrompt : public CommandDialog {
    Q_OBJECT
public:
    explicit SavePrompt(const std::string& fileNamePart, QWidget* parent = nullptr);

protected:
    void onCommand(int id) override;
};

// The question text (UTF-8) for a file name part, in capitals.
std::string savePromptText(const std::string& fileNamePart);

// Asks before the program is dropped (New, Open, end of the program):
// 0 to go on (nothing changed, saved, or the user dropped the changes),
// 1 to abandon the caller's action (cancelled, or the save failed).
// Save with a message when the file could not be written ("Datei ... kann
// nicht gesichert werden!"); a save the user refused at the overwrite
// question reports nothing. True when saved.
bool saveWithReport(ProgramDocument& document, const std::filesystem::path& path, MessageBoxes& messages);

int askSaveChanges(ProgramDocument& document, MessageBoxes& messages, const DialogRunner& runner, QWidget* parent);

} // namespace tovk
