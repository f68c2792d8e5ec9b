#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace tovk {

// What an analog input measures: a linear conversion from its volts into
// a named quantity with a unit (a temperature sensor: "Temperatur", "°C").
// Texts are UTF-8. The default is the input's plain volts.
struct SensorUnit {
    std::string name; // empty: volts
    std::string unit = "V";
    double factor = 1;
    double offset = 0;

    bool isVolts() const { return name.empty() && unit == "V" && factor == 1 && offset == 0; }
    double valueOf(double volts) const { return factor * volts + offset; }

    // Through two reference points (volts, value); none when the two volts
    // are the same.
    static std::optional<SensorUnit> throughPoints(std::string name, std::string unit, double volts1, double value1,
                                                   double volts2, double value2);

    // The axis title of input 'A'…'D': "A [V]" or "A: Temperatur [°C]".
    std::string title(char input) const;
    bool operator==(const SensorUnit&) const = default;
};

using SensorUnits = std::array<SensorUnit, 4>; // by input A..D

// A reading of one input as the chart, the readout and the table show it:
// in the input's unit, from the raw byte (with the 10-bit setting's
// volts).
struct InputQuantity {
    SensorUnit unit;
    bool tenBit = false;
    double of(int raw) const;
    // The reading, between raw steps, that stands for `value` (for drawing
    // a fitted curve on the raw scale).
    double rawOf(double value) const;
};

// The units are kept in the settings file, section "Sensoren", keys
// "NameA", "EinheitA", "FaktorA", "VersatzA" (… "D"); the texts there are
// Windows-1252 like the rest of the file, numbers with a point. An input
// without keys, or with a factor that is no number or 0, reads as volts.
inline constexpr const char* kSensorSection = "Sensoren";
SensorUnits readSensorUnits(const std::filesystem::path& settingsFile);
// Writes all four; false when the file could not be written.
[[nodiscard]] bool writeSensorUnits(const std::filesystem::path& settingsFile, const SensorUnits& units);

// Numbers as the settings file and the CSV head keep them: the shortest
// text of up to ten significant digits, with a point.
std::string shortNumber(double value);
std::optional<double> parseNumber(std::string_view text);

} // namespace tovk
