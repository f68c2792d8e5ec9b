#pragma once

#include "tovk/measurement/csv_writer.h"

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace kubel {
class Clock;
}

namespace tovk {

class DeviceLink;
class MessageBoxes;
struct ProgramSettings;

// What each instrument remembers across openings, for the life of the
// program. Nothing of it is written to the settings file.
struct PanelMemory {
    int outputPattern = 15; // output boxes 0..3 ticked
};

struct TimeRecorderMemory {
    int timeIndex = 2; // "10 Sekunden"
    bool channelDrawn[4] = {true, false, false, false};
    bool logarithmic = false;
    bool continuous = false;
    bool started = false;
};

struct XyRecorderMemory {
    bool penDown = true;
    bool grid = true;
    bool crossHair = true;
    bool pairCD = false; // false: inputs A/B, true: C/D
};

struct InputLoggerMemory {
    int timeIndex = 2; // "10 Sekunden"
    bool started = false;
    bool continuous = false;
    int lastPattern = 0; // input pattern of the last drawing tick
};

// One record for all instruments, owned by the application.
struct InstrumentMemory {
    PanelMemory panel;
    TimeRecorderMemory timeRecorder;
    XyRecorderMemory xyRecorder;
    InputLoggerMemory logger;
    // The CSV format last chosen in an export; empty: the system's.
    std::optional<CsvFormat> exportFormat;
};

// Everything an instrument needs of the program around it.
class RunTimeline;

struct InstrumentContext {
    DeviceLink& link;
    ProgramSettings& settings;
    kubel::Clock& clock;
    MessageBoxes& messages;
    std::function<void(int topic)> showHelp;
    InstrumentMemory& memory;
    // Runs a modal dialog and returns its result. Empty: the dialog layer's
    // runModalDialog, which is what the program wants; a gallery or a test
    // may run the dialog its own way.
    std::function<int(QDialog& dialog)> runModal = {};
    // The course of the program's last run, for the time recorder's
    // program marks; none where no program runs.
    const RunTimeline* runTimeline = nullptr;
};

// Each opens its instrument modally over `parent` and returns the dialog's
// result (1).
int openInputsOutputsPanel(InstrumentContext& ctx, QWidget* parent); // TESTTREE
int openTimeRecorder(InstrumentContext& ctx, QWidget* parent);       // YTTREE
int openXyRecorder(InstrumentContext& ctx, QWidget* parent);         // XYTREE
int openInputLogger(InstrumentContext& ctx, QWidget* parent);        // DATATREE

} // namespace tovk
