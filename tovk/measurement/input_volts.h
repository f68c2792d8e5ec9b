#pragma once

namespace tovk {

// The volts an analog reading stands for, as the meters show it: the full
// scale of the converter is 2.5 V, 255 for 8 bits and 1023 with the 10-bit
// measurement setting.
inline constexpr double kFullScaleVolts = 2.5;

inline double inputVolts(int raw, bool tenBit)
{
    return raw * kFullScaleVolts / (tenBit ? 1023.0 : 255.0);
}

} // namespace tovk
