#pragma once

#include "tovk/instruments/ui/instruments.h"
#include "tovk/measurement/measurement_csv.h"

#include <optional>

class QString;
class QWidget;

namespace tovk {

// Reads a measurement file on a worker thread, with a progress dialog
// that can cancel. A file that cannot be read or is not a measurement gets
// a message box and gives none, as does a cancelled read.
std::optional<Measurement> loadMeasurement(const QString& path, MessageBoxes& messages, QWidget* parent);

// Which recorder shows a measurement: the one its head names, else the
// one its columns fit (digital inputs only: the logger; analog inputs, as
// tovk-record writes them: the time recorder).
enum class MeasurementRecorder { Time, Xy, Logger };
MeasurementRecorder recorderFor(const Measurement& measurement);

// Opens the measurement in its recorder, modally over `parent`; 0 when
// nothing was opened.
int openMeasurement(InstrumentContext& ctx, QWidget* parent, Measurement measurement);
int openMeasurementFile(InstrumentContext& ctx, QWidget* parent, const QString& path);
// Asks for a CSV file first ("Messung öffnen").
int chooseAndOpenMeasurement(InstrumentContext& ctx, QWidget* parent);

} // namespace tovk
