#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tovk {

class DeviceLink;

// The program-wide settings of tovk: one instance, created at start-up and
// owned by the application. Only the card address and the port code are
// saved, as "Adr" and "Com" in section "Tovik" of the settings file.
struct ProgramSettings {
    std::filesystem::path programFolder;
    std::filesystem::path settingsFile; // programFolder / "TOVKUB.INI"
    std::filesystem::path helpFile;     // programFolder / "TOVKUB.HLP"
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

// Keys of section "Tovik" for the two outputs-off settings, "1" on, "0" off.
inline constexpr std::string_view kOutputsOffOnStopKey = "AbbruchAus";
inline constexpr std::string_view kOutputsOffAtEndKey = "EndeAus";

// Settings for a program file at `programFile`: TOVKUB.INI beside it, or,
// when that folder exists but may not be written (a system-wide install),
// in the user's configuration folder (see userSettingsFile).
ProgramSettings makeProgramSettings(const std::filesystem::path& programFile);

// The running program's file, for makeProgramSettings: /proc/self/exe, or
// `argv0` where that cannot be read.
std::filesystem::path executablePath(const char* argv0);

// The settings file for a program folder that may not be written:
// `configHome`/kubel/TOVKUB.INI, `configHome` being $XDG_CONFIG_HOME or else
// ~/.config. The folder is made, and a TOVKUB.INI beside the program is
// copied there the first time, so that a teacher's prepared settings hold.
// Failures are silent: the settings are then read as missing and their
// writing fails quietly, as for any settings file.
std::filesystem::path userSettingsFile(const std::filesystem::path& programFolder,
                                       const std::filesystem::path& configHome);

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
