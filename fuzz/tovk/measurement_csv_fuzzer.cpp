// The CSV reader of reopened measurements: any bytes either read or give
// an error, and what reads writes back to text that reads to the same
// text again.

#include "tovk/measurement/measurement_csv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kBound = 4096; // samples kept per run, as a recording bounds them
    const tovk::MeasurementRead first = tovk::readMeasurement(text, {}, kBound);
    if (!first.ok) {
        if (first.error.empty()) std::abort();
        return 0;
    }
    const std::string written = tovk::measurementCsv(first.measurement);
    const tovk::MeasurementRead second = tovk::readMeasurement(written, {}, kBound);
    if (!second.ok || tovk::measurementCsv(second.measurement) != written) std::abort();
    return 0;
}
