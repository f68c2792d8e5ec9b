#pragma once

#include <cstdint>
#include <optional>

class QComboBox;
class QGroupBox;
class QRadioButton;
class QString;
class QWidget;

namespace tovk {

// The controls the time recorder and the input logger share. The groups'
// button groups belong to `dialog`.

// " Meßdauer:" with the measuring times to choose from (600).
struct MeasuringTimeControls {
    QGroupBox* group = nullptr;
    QComboBox* times = nullptr;
};
MeasuringTimeControls makeMeasuringTimeControls(QWidget* dialog);

// " Messung": Start (103) or Stop (102), Einfachlauf (106) or Dauerlauf (107).
struct RunControls {
    QGroupBox* group = nullptr;
    QRadioButton* start = nullptr;
    QRadioButton* stop = nullptr;
    QRadioButton* singleRun = nullptr;
    QRadioButton* continuousRun = nullptr;

    // Ticks the buttons for a remembered state.
    void restore(bool started, bool continuous) const;
};
RunControls makeRunControls(QWidget* dialog);

// A remembered index into the measuring times; one out of range falls back
// to the default.
int validMeasuringTimeIndex(int index);

// The measuring time a text such as "10 Sekunden" names, in milliseconds;
// empty when it begins with no number.
std::optional<std::uint32_t> measuringTimeMsOf(const QString& text);

} // namespace tovk
