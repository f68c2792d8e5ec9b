#pragma once

#include <QString>

#include <type_traits>

namespace tovk::resources {

// Every dialog template of tovk. A dialog's objectName is its template's
// name ("P_8"); tests find dialogs by it, so the names
// stand in one table (dialog_ids.cpp) and nowhere else.
enum class DialogTemplate {
    // Statements of the program editor.
    Output,           // "P_0"  Ausgang ... = ...
    Outputs,          // "P_1"  Ausgänge = ...
    Zahl,             // "P_2"  Zahl ...
    Wait,             // "P_4"  Warte ... Sekunden
    Write,            // "P_8"  Schreibe ...
    ConditionChooser, // "DIALOG_F"
    // Conditions of "Wiederhole Bis" and "Wenn".
    ZahlCondition,        // "F_1"
    AInputCondition,      // "F_2"
    BInputCondition,      // "F_3"
    CInputCondition,      // "F_C"
    DInputCondition,      // "F_D"
    InputsCondition,      // "F_4"
    InputCondition,       // "F_5"
    StartButtonCondition, // "F_T"
    TimeCondition,        // "F_6"
    RunCountCondition,    // "F_7"
    // Windows and boxes.
    ProgramEditor,  // "NCTREE"
    ProgramInfo,    // "INFOTREE"
    Run,            // "RUN"
    RunWithResults, // "DIALOG_NCRUN"
    InputsOutputs,  // "TESTTREE"
    TimeRecorder,   // "YTTREE"
    XyRecorder,     // "XYTREE"
    InputLogger,    // "DATATREE"
    Settings,       // "COMTREE"
    About,          // "OVERTREE"
    FileSelection,  // "SELECTOR"
    SaveQuestion,   // "SICHDAT"
    Export,         // "EXPORT" (the last: the table test counts up to it)
};

// The template's name, the objectName of its dialog.
QString templateName(DialogTemplate dialog);

// The objectName of a control is its numeric id. Each family of dialogs
// names its ids in an enum of its own; this turns any of them into the
// objectName.
template <typename Id>
requires std::is_enum_v<Id> QString controlName(Id id)
{
    return QString::number(static_cast<int>(id));
}
// The objectName of the `offset`-th control of a row that begins with `first`.
template <typename Id>
requires std::is_enum_v<Id> QString controlName(Id first, int offset)
{
    return QString::number(static_cast<int>(first) + offset);
}

// Controls of the statement and condition dialogs. The same number means
// different things in different templates, hence the aliases.
enum class LineControl : int {
    kWriteText = 101,      // P_8: the text to write
    kSeconds = 101,        // P_4, F_6: the seconds
    kRunCount = 101,       // F_7: the number of runs
    kConditionList = 101,  // DIALOG_F: the list of conditions
    kOperand = 102,        // P_1, P_2: the value assigned or computed with
    kOutputNumber = 102,   // P_0: which output
    kInputNumber = 102,    // F_5: which input
    kComparison = 102,     // F_1 … F_4, F_C, F_D, F_6: "=", "<", ">"
    kArithmetic = 103,     // P_2: "=", "+", "-", "*", "/"
    kState = 103,          // P_0, F_5, F_T: "O", "I" (and "T" in P_0)
    kComparedValue = 103,  // F_1 … F_4, F_C, F_D: the value compared with
    kFormatStandard = 200, // P_8: the write formats
    kFormatBinary = 201,
    kFormatDecimal = 202,
};

// Controls of the program info dialog.
enum class InfoControl : int {
    kName = 101,
    kDate = 102,
    kType = 103,
    kDescription = 104,
    kCommandTime = 105, // in seconds
};

// Controls of the program editor's window.
enum class EditorControl : int {
    kFirstOutput = 100,    // the output buttons 100 … 103
    kFirstInputLamp = 300, // the input lamps 300 … 303
    kListing = 1101,
    kCommandList = 1103,
    kStatusLine = 1107,
    kMeterA = 1110,
    kMeterB = 1111,
    kMeterC = 2110,
    kMeterD = 2111,
};

// Controls of the run dialogs and their live values.
enum class RunDialogControl : int {
    kFocusHolder = 3, // an invisible button that takes Enter and Space
    kLine = 101,      // the line being executed
    kResults = 102,   // the result window of DIALOG_NCRUN
    kDepth = 107,
    kPasses = 108,
    kCommandTime = 109,
    kStep = 110,
    kPause = 111,
    kValuesToggle = 112,
    kValuesGroup = 119,
    kZahl = 120,
    kFirstAnalog = 121, // 121 … 124: A to D
    kClock = 125,
    kFirstInput = 130, // 130 … 133: inputs 0 to 3
    kStartButton = 134,
    kFirstOutput = 140, // 140 … 143: outputs 0 to 3
};

// Controls of the instruments. Numbers repeat across instruments.
enum class InstrumentControl : int {
    kExport = 3,
    // Eingänge - Ausgänge
    kFirstOutput = 100, // the output boxes 100 … 103
    kStartLamp = 108,
    kBattery = 109,
    kFirstInputLamp = 300, // the input lamps 300 … 303
    kFirstMeter = 1000,    // the meters 1000 … 1003: A to D
    // the run controls of the recorders
    kStop = 102,
    kStart = 103,
    kSingleRun = 106,
    kContinuousRun = 107,
    kMeasuringTime = 600,
    // time recorder and input logger
    kPlot = 101,
    kFirstChannel = 108, // the channel boxes 108 … 111: A to D
    kLinear = 120,
    kLogarithmic = 121,
    kFirstLaneLabel = 150, // the lane labels 150 … 153
    kTimeText = 500,
    // XY recorder
    kSheet = 101,
    kEmptySheet = 103,
    kSheetWithGrid = 104,
    kPairAB = 109,
    kPairCD = 110,
    kCrossHairOn = 112,
    kCrossHairOff = 113,
    kPenUp = 114,
    kPenDown = 115,
    kPointCount = 130,
    kXText = 190,
    kYText = 195,
};

// The save question SICHDAT: its text and its "Nein" button.
enum class SaveQuestionControl {
    kNo = 7,
    kText = 101,
};

// The file selection SELECTOR.
enum class FileSelectionControl {
    kName = 16, // the file name field
    kPath = 17, // the folder shown
    kList = 18, // its files and folders
    kTitle = 19,
};

} // namespace tovk::resources
