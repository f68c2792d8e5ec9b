#pragma once

#include <string>
#include <string_view>

namespace setup {

// Where the installer's messages go: a message box with the caption "Setup"
// in the dialogs, standard error in the silent install, a list in tests.
// Texts are UTF-8.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void showMessage(std::string_view text) = 0;
    // A message that reports no failure (the end of the installation);
    // standard output in the silent install.
    virtual void showNotice(std::string_view text) { showMessage(text); }
};

inline constexpr std::string_view kSetupCaption = "Setup";

namespace message {
inline constexpr std::string_view kDdeLinkFailed = "DDE link to DDE Server failed.";
inline constexpr std::string_view kDdeExecuteFailed = "Program Manager DDE execute failed.";
inline constexpr std::string_view kFolderNotCreated = "Verzeichnis %s konnte nicht angelegt werden!";
inline constexpr std::string_view kSourceNotFound = "Verzeichnis konnte nicht gefunden werden!";
inline constexpr std::string_view kNoSetupLog = "SETUP.LOG nicht vorhanden!";
// Our own, in the same tone: cases the installer once let pass unsafely
// or silently.
inline constexpr std::string_view kEntryOutside =
    "Eintrag %s in SETUP.LOG zeigt aus dem Verzeichnis heraus und wird übersprungen!";
inline constexpr std::string_view kEntryInvalid = "Eintrag %s in SETUP.LOG ist ungültig und wird übersprungen!";
inline constexpr std::string_view kFileNotCopied = "Datei %s konnte nicht kopiert werden!";
inline constexpr std::string_view kLinkSkipped = "%s ist ein symbolischer Verweis und wird übersprungen!";
inline constexpr std::string_view kTargetFolderIsLink =
    "Verzeichnis %s ist ein symbolischer Verweis; Setup schreibt nicht hinein!";
inline constexpr std::string_view kTargetNotAbsolute =
    "Verzeichnis %s ist kein vollständiger Pfad! Bitte mit / oder ~/ beginnen.";
// The end of the installation: notices, not failures.
inline constexpr std::string_view kInstalled = "Die Installation ist abgeschlossen.\nDie Dateien liegen in %s.";
inline constexpr std::string_view kInstalledWithErrors =
    "Die Installation ist beendet, aber nicht ohne Fehler.\nDie Dateien liegen in %s.";
inline constexpr std::string_view kGroupCreated = "Die Programmgruppe %s ist eingerichtet.";
inline constexpr std::string_view kNameHasBrackets = "Der Name %s darf keines der Zeichen [ ] ( ) enthalten!";
} // namespace message

// A value from the disk or the user as it may be shown in a message, a
// dialog or on a terminal: control characters (C0, DEL, C1) and bytes that
// are not UTF-8 appear as "\x1b" or "\u009b", so that a name cannot move
// the cursor, retitle the terminal or hide the rest of the message.
std::string shownText(std::string_view text);

// The message pattern with its one "%s" replaced by `argument` as shown.
std::string formatMessage(std::string_view pattern, std::string_view argument);

} // namespace setup
