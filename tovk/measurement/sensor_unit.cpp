/*
 * Converts raw readings through volts into a named unit and back, and keeps the four conversions
 * in the settings file. Both directions of the file go through shortNumber() and parseNumber(),
 * and the texts change between UTF-8 and Windows-1252 on the way.
 */
#include "tovk/measurement/sensor_unit.h"

#include "codepage/codepage.h"
#include "file/file.h"
#include "profile/profile.h"
#include "tovk/measurement/input_volts.h"

#include <charconv>
#include <cmath>

namespace tovk {

std::optional<SensorUnit> SensorUnit::throughPoints(std::string name, std::string unit, double volts1, double value1,
                                                    double volts2, double value2)
{
    if (volts1 == volts2) return std::nullopt;
    SensorUnit s{std::move(name), std::move(unit), 1, 0};
    // With (0.5 V, 0) and (2.5 V, 100) the factor is 100 / 2 = 50 and the offset 0 - 50 * 0.5 =
    // -25.
    s.factor = (value2 - value1) / (volts2 - volts1);
    s.offset = value1 - s.factor * volts1;
    return s;
}

std::string SensorUnit::title(char input) const
{
    if (name.empty()) return std::string(1, input) + " [" + unit + "]";
    return std::string(1, input) + ": " + name + " [" + unit + "]";
}

double InputQuantity::of(int raw) const
{
    return unit.valueOf(inputVolts(raw, tenBit));
}

double InputQuantity::rawOf(double value) const
{
    const double volts = (value - unit.offset) / unit.factor;
    // The volts of one raw step divide the volts into steps; the result is not rounded, so it may
    // lie between two readings.
    return volts / inputVolts(1, tenBit);
}

std::string shortNumber(double value)
{
    char buffer[40];
    // to_chars ignores the locale, so the decimal mark stays a point whatever the system uses.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::optional<double> parseNumber(std::string_view text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number, so "20x" is refused, and so are "inf" and "nan", which
    // from_chars itself accepts.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

namespace {
std::string key(const char* what, int input)
{
    return std::string(what) + char('A' + input);
}
} // namespace

SensorUnits readSensorUnits(const std::filesystem::path& settingsFile)
{
    const auto text = kubel::profile::ProfileText::load(settingsFile);
    SensorUnits units;
    for (int i = 0; i < 4; ++i) {
        const auto factor = parseNumber(text.readString(kSensorSection, key("Faktor", i), "1"));
        const auto offset = parseNumber(text.readString(kSensorSection, key("Versatz", i), "0"));
        // Skips the name and the unit as well, so that a bad number leaves the input entirely at
        // its default of plain volts.
        if (!factor || *factor == 0 || !offset) continue;
        SensorUnit& unit = units[i];
        unit.name = kubel::codepage::windows1252ToUtf8(text.readString(kSensorSection, key("Name", i), ""));
        unit.unit = kubel::codepage::windows1252ToUtf8(text.readString(kSensorSection, key("Einheit", i), "V"));
        // Appended, not assigned: GCC 12 at -O3 warns wrongly (-Wrestrict)
        // on assigning a literal to a string that may be empty.
        if (unit.unit.empty()) unit.unit.push_back('V');
        unit.factor = *factor;
        unit.offset = *offset;
    }
    return units;
}

bool writeSensorUnits(const std::filesystem::path& settingsFile, const SensorUnits& units)
{
    // Starts from the file's present text, so that the other sections are written back with the
    // new values.
    auto text = kubel::profile::ProfileText::load(settingsFile);
    for (int i = 0; i < 4; ++i) {
        const SensorUnit& unit = units[i];
        text.writeString(kSensorSection, key("Name", i), kubel::codepage::utf8ToWindows1252(unit.name));
        text.writeString(kSensorSection, key("Einheit", i), kubel::codepage::utf8ToWindows1252(unit.unit));
        text.writeString(kSensorSection, key("Faktor", i), shortNumber(unit.factor));
        text.writeString(kSensorSection, key("Versatz", i), shortNumber(unit.offset));
    }
    return kubel::file::writeFileReplacing(settingsFile, text.bytes());
}

} // namespace tovk
