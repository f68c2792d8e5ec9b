#pragma once

#include "clock/clock.h"
#include "korvel/compiler/compiler_state.h"
#include "korvel/compiler/instruction_table.h"
#include "korvel/compiler/kubel_serial.h"
#include "korvel/editor/edit_text.h"
#include "korvel/editor/editor_state.h"
#include "korvel/editor/text_store.h"
#include "serial/serial_port.h"

#include <string>
#include <vector>

namespace korvel {

class Console;

inline constexpr const char* kWorkFile = "InArbeit.Kor";
// Beside the work file: the name of the text it holds, one line, so that a
// text taken up again after a lost session is saved under its own name.
inline constexpr const char* kWorkNameFile = "InArbeit.Nam";
inline constexpr const char* kNewFileName = "NEU.KOR";

// What start-up needs from the command line.
struct WorkbenchSetup {
    std::string portDevice;  // device of the selected COM port
    std::string portMessage; // shown below the banner when it cannot be opened
    std::string tablePath = "korvel.tab";
    std::string tableNotice; // shown below the banner when the installed table stands in
};

// The main program of the workbench: start-up, the menu bar with its
// pull-downs, the file commands and the editor with its work file. One
// instance for the whole run; file names are native (UTF-8), texts on the
// screen code page 437.
class Workbench {
public:
    Workbench(Console& console, kubel::serial::SerialPort& port, kubel::Clock& clock);

    // Start-up and the main loop; returns the exit code (0, or 103 when the
    // instruction table cannot be opened). The loop also ends when no key
    // can come any more (the terminal has gone).
    int run(const WorkbenchSetup& setup);
    // A message for the user's terminal once the screen is gone (UTF-8).
    const std::string& exitMessage() const { return exitMessage_; }

    // After an unexpected failure: writes the text to the work file, so that
    // it survives the program; true when it did or a file holds it already.
    bool rescueText() const;
    // Where the text is after a successful rescue (native name).
    std::string rescuedTextFile() const { return sourceOnDisk_ ? fileName_ : std::string(kWorkFile); }

    // The commands of the menus.
    void fileMenu();
    void compilerMenu();
    void loadSourceFile();
    void newSourceFile();
    void saveSourceFile();
    void confirmQuit();
    void editSource();
    void editAtError();
    void compile();
    void saveBinFile();
    void download();
    void terminal();

    // State, for tests.
    const std::string& fileName() const { return fileName_; }
    bool sourceOnDisk() const { return sourceOnDisk_; }
    TextLine* sourceText() const { return source_.first; }
    const EditPosition& editPosition() const { return position_; }
    const CompilerState& compilerState() const { return compiler_; }
    int mainSelection() const { return mainSelection_; }
    bool quitRequested() const { return quit_; }

private:
    int startUp(const WorkbenchSetup& setup);
    void mainLoop();
    std::string askNewName();
    // Makes the file's text (or, without `readExisting` or when no such file
    // opens, a new empty one) the current text under `name`. False, with
    // everything as it was, when the file exists but cannot be read.
    bool takeSource(const std::string& name, bool readExisting);
    // At start-up: a left-over, non-empty work file may be the only copy of
    // the last session's work; it becomes the editor's text.
    void recoverWorkFile();
    void editIn(const std::string& titleCp437, int lineNo);
    void writeWorkFile();
    // The work file and the name beside it; false when the work file could
    // not be written.
    bool writeWorkFiles() const;
    void showMessage(const std::string& cp437);
    std::string displayName() const; // the file name for messages (code page 437)
    std::string titleName() const;   // the same, short enough for a window's frame

    Console& console_;
    kubel::Clock& clock_;
    InstructionTable table_;
    CompilerState compiler_;
    CodeImage image_;
    KubelSerial serial_;
    EditorState editor_;
    SourceText source_;
    EditPosition position_;
    std::string fileName_ = kNewFileName;
    bool sourceOnDisk_ = false;
    // The work file holds the current text. False after it could not be
    // written, and whenever the text came from elsewhere: the compiler must
    // not take the work file for the current text then.
    bool workFileCurrent_ = false;
    // The work file left by an earlier session holds more than the editor
    // could take up: nothing replaces it in this session.
    bool keepWorkFile_ = false;
    int mainSelection_ = 1;
    int fileSelection_ = 1;
    int compilerSelection_ = 1;
    bool quit_ = false;
    std::string exitMessage_;
};

// The .BIN file of a source: the file name's characters before its first
// "." (looked for from the name's second character on), then ".BIN"; the
// folder stays as it is.
std::string binFileName(const std::string& sourceName);

// A name without "." in its file part gets ".KOR".
std::string withSourceExtension(const std::string& name);

} // namespace korvel
