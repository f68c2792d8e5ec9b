#pragma once

#include "tovk/measurement/cursor_statistics.h"
#include "tovk/measurement/fits.h"
#include "tovk/measurement/sensor_unit.h"

#include <QString>

#include <array>
#include <optional>

namespace tovk {

// Numbers as the recorders write them: a comma, no group separators.
QString decimalText(double value, int decimals);
QString significantText(double value, int digits);

// A value of input `input` in its unit: "1,250 V" or "23,5 °C".
QString valueText(double value, const SensorUnit& unit, bool tenBit);

// The lines of the cursor readout for the inputs in `inputs` (bits 0..3):
// each cursor's time and readings, and with both cursors the differences,
// slope, lowest, highest and mean value between them.
struct CursorReadout {
    std::optional<double> cursor1, cursor2; // ms from the origin
    std::array<std::optional<CursorReading>, 4> at1, at2;
    std::array<std::optional<SpanStatistics>, 4> span;
};
QString readoutText(const CursorReadout& readout, std::uint8_t inputs, const SensorUnits& units, bool tenBit);

// The logger's readout: the inputs' levels at each cursor, and between
// two cursors how often each changed.
struct LogicReadout {
    std::optional<double> cursor1, cursor2;
    std::optional<LogicReading> at1, at2;
    std::array<int, 4> changes{};
};
QString logicReadoutText(const LogicReadout& readout);

// A fit's formula and values, for the readout and the picture.
QString lineFitText(char input, const LineFit& fit, const SensorUnit& unit);
QString exponentialFitText(char input, const ExponentialFit& fit, const SensorUnit& unit);

} // namespace tovk
