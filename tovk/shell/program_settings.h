#pragma once

#include <cstdint>
#include <filesystem>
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
};

// Settings for a program file at `programFile` (its folder holds TOVKUB.INI).
ProgramSettings makeProgramSettings(const std::filesystem::path& programFile);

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

// The settings dialog's card address text: "$hex" or decimal, at most
// 8 characters taken; unparsable keeps `current`; 0 becomes 768.
std::int16_t parseCardAddress(std::string_view text, std::int16_t current);

} // namespace tovk
