/*
 * Loads a program file into the editor's document at start and rescues an unsaved document when
 * tovk is ended from outside. An accepted rescue offer goes through the same opening path as a
 * file named at the start, so an unreadable copy brings up the same error box. The rescue reports
 * on standard error and opens no message box.
 */
#include "tovk/app/program_at_start.h"

#include "tovk/device/message_box.h"
#include "tovk/device/program_settings.h"
#include "tovk/files/program_file.h"
#include "tovk/files/rescue_copy.h"
#include "tovk/program/ui/program_editor.h"
#include "tovk/shell/main_window.h"

#include <cstdio>

namespace tovk {

void openProgramAtStart(ProgramEditor& editor, MainWindow& window, MessageBoxes& messages,
                        const std::filesystem::path& file)
{
    // The editor's window is requested after the read succeeded, so a failure leaves the current
    // screen in place.
    if (!openProgram(editor.document(), file)) {
        messages.show(kTovikCaption, "Datei " + file.filename().string() + "\nkann nicht gelesen werden!",
                      MessageIcon::Stop, MessageButtons::Ok);
        return;
    }
    window.command(mainmenu::kProgram);
}

void offerRescueCopy(ProgramEditor& editor, MainWindow& window, MessageBoxes& messages,
                     const std::filesystem::path& copy)
{
    const std::string text = "Tovik wurde beendet, bevor das Programm gesichert war.\nEs wurde gerettet als\n" +
                             copy.string() + "\n\nJetzt öffnen?";
    if (messages.show(kTovikCaption, text, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes)
        openProgramAtStart(editor, window, messages, copy);
}

void rescueUnsavedProgram(ProgramEditor& editor, const ProgramSettings& settings)
{
    const ProgramDocument& document = editor.document();
    if (!document.isModified()) return;
    // The copy comes before the note: a failed rescue leaves no note that would name a file that
    // does not exist.
    if (const auto copy = saveRescueCopy(document, settings.settingsFile.parent_path())) {
        noteRescueCopy(settings, *copy);
        std::fprintf(stderr, "tovk: Das Programm war nicht gesichert; es wurde gerettet als %s\n",
                     copy->string().c_str());
    } else {
        std::fprintf(stderr, "tovk: Das Programm war nicht gesichert und ließ sich nirgends retten.\n");
    }
}

} // namespace tovk
