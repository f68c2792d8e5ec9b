#pragma once

#include "profile/profile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tovk {

class DeviceLink;

// The program-wide settings of tovk: one instance, created at start-up and
// owned by the application. Only the card address and the port code are
// saved, as "Adr" and "Com" in section "Tovik" of the settings file.
//
// Where the settings live depends on where the program lies:
// - in a build tree or a copied folder that may be written: TOVKUB.INI
//   beside the program, read and written;
// - in a copied folder that may not be written: the user's file, over the
//   TOVKUB.INI beside the program, which is read but never written;
// - installed (<prefix>/bin, with <prefix>/share/kubel beside it): never
//   anything beside the program; the user's file over the site's,
//   /etc/kubel/TOVKUB.INI (<prefix>/etc/kubel for a prefix other than
//   /usr), which is read but never written.
// The user's file is $XDG_CONFIG_HOME/kubel/TOVKUB.INI, or
// $HOME/.config/kubel/TOVKUB.INI. With neither variable set there is none:
// settingsFile stays empty, nothing is written, and noUserFile says so.
// Reading goes through settingsLayers(): a key of settingsFile overrides
// the same key of siteSettingsFile.
struct ProgramSettings {
    std::filesystem::path programFolder;
    std::filesystem::path settingsFile;     // read and written; empty: none
    std::filesystem::path siteSettingsFile; // read under it, never written; empty: none
    std::filesystem::path helpFile;         // programFolder / "TOVKUB.HLP"
    bool noUserFile = false;                // the user's file was due, but there is no home for it
    std::int16_t cardAddress = 768;
    bool writeZahlInBits = true;
    bool writeInputsInBits = true;
    bool writeAnalogInBits = false;
    bool rearAnalogInputs = false;
    bool tenBitMeasurement = false;
    bool cardOptionHidden = true;
    // Outputs off when a run is stopped (Stop, Escape, closing, a lost
    // device), and also when it reaches its end; off unless the settings
    // file says otherwise.
    bool outputsOffOnStop = false;
    bool outputsOffAtEnd = false;
};

// The files to read a setting from, the user's over the site's.
kubel::profile::ProfileLayers settingsLayers(const ProgramSettings& settings);

// What the settings were made from; makeProgramSettings takes it from the
// running program and the environment.
struct SettingsPlaces {
    std::filesystem::path programFile;
    std::filesystem::path configHome; // $XDG_CONFIG_HOME or $HOME/.config; empty: neither set
};
ProgramSettings makeProgramSettings(const SettingsPlaces& places);

// The settings for the program file at `programFile` in this environment.
ProgramSettings makeProgramSettings(const std::filesystem::path& programFile);

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty
// when neither is set.
std::filesystem::path configHomeFromEnvironment();

// True for a program in <prefix>/bin with <prefix>/share/kubel beside it:
// an installed program, whose folder is never written.
bool isInstalledLayout(const std::filesystem::path& programFolder);

// The site's settings file for an installed program's folder.
std::filesystem::path siteSettingsFileFor(const std::filesystem::path& programFolder);

// The message for noUserFile, for the terminal or a message box.
inline constexpr std::string_view kNoUserFileMessage =
    "Weder HOME noch XDG_CONFIG_HOME ist gesetzt: Es gibt keinen Ort für eigene Einstellungen. "
    "Sie werden gelesen, aber nicht gespeichert.";

// Keys of section "Tovik" for the two outputs-off settings, "1" on, "0" off.
inline constexpr std::string_view kOutputsOffOnStopKey = "AbbruchAus";
inline constexpr std::string_view kOutputsOffAtEndKey = "EndeAus";

// The running program's file, for makeProgramSettings: /proc/self/exe, or
// `argv0` where that cannot be read.
std::filesystem::path executablePath(const char* argv0);

// The stored card address, key "Adr" (768 when missing).
std::int16_t readCardAddress(const ProgramSettings& settings);

// Reads "Adr" and "Com" and puts the link into the stored mode: "0" card,
// "1".."4" COM1..COM4 (a failed open ends in simulation), else simulation.
void chooseLinkAtStartup(ProgramSettings& settings, DeviceLink& link);

// Writes "Adr" and "Com" (port code + 1) for the mode in force; a
// simulation that stands in for a port that failed to open keeps that port.
// No error report, as a failed write must not keep the program from ending.
void saveLinkAtExit(const ProgramSettings& settings, const DeviceLink& link);

// Key "init" (default 1): whether the link is checked before an instrument
// or the editor opens.
int readInitKey(const ProgramSettings& settings);

// Reads and writes the two outputs-off settings. Writing only touches
// keys whose value changed, so an untouched setting creates no file.
void readOutputsOffSettings(ProgramSettings& settings);
void saveOutputsOffSettings(const ProgramSettings& settings);

// Key "Gerettet" of section "Tovik": the rescue copy that tovk wrote when
// it was ended from outside with an unsaved program, so that the next
// start can say so. Taking the note clears it; a note whose file is gone
// gives nothing.
inline constexpr std::string_view kRescueCopyKey = "Gerettet";
void noteRescueCopy(const ProgramSettings& settings, const std::filesystem::path& copy);
std::optional<std::filesystem::path> takeRescueCopyNote(const ProgramSettings& settings);

// The settings dialog's card address text: "$hex" or decimal, at most
// 8 characters taken; unparsable keeps `current`; 0 becomes 768.
std::int16_t parseCardAddress(std::string_view text, std::int16_t current);

} // namespace tovk
