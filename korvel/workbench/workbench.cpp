#include "korvel/workbench/workbench.h"

#include "codepage/codepage.h"
#include "file/file.h"
#include "file/find_in_any_case.h"
#include "korvel/compiler/bin_image.h"
#include "korvel/compiler/console_windows.h"
#include "korvel/editor/text_file.h"
#include "korvel/textui/console.h"
#include "korvel/textui/dialogs.h"
#include "korvel/textui/edit_field.h"
#include "korvel/textui/file_names.h"
#include "korvel/textui/message_box.h"
#include "korvel/workbench/menu.h"

#include <climits>
#include <filesystem>
#include <system_error>

namespace korvel {

namespace {
constexpr std::uint32_t kPortMessageMs = 1500;
const std::vector<std::string> kBarEntries{"Datei", "Editor", "Compiler", "Run", "Terminal"};
const std::vector<std::string> kFileEntries{"Laden", "Neu", "Speichern", "Ende"};
const std::vector<std::string> kCompilerEntries{"Compiler", "Speichern"};

// The entries of the bar and of the two pull-downs, counted from 1 as
// chooseMenuItem returns them.
namespace bar {
constexpr int kFile = 1, kEditor = 2, kCompiler = 3, kRun = 4, kTerminal = 5;
} // namespace bar
namespace file_menu {
constexpr int kLoad = 1, kNew = 2, kSave = 3, kQuit = 4;
} // namespace file_menu
namespace compiler_menu {
constexpr int kCompile = 1, kSaveBin = 2;
} // namespace compiler_menu

using kubel::codepage::utf8ToCp437;
using kubel::file::fileReadProblem;
using kubel::file::findFileInAnyCase;
using kubel::file::readWholeFile;

std::string::size_type fileNameStart(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}
} // namespace

std::string binFileName(const std::string& sourceName)
{
    const auto start = fileNameStart(sourceName);
    const auto dot = sourceName.find('.', start + 1);
    return sourceName.substr(0, dot == std::string::npos ? sourceName.size() : dot) + ".BIN";
}

std::string withSourceExtension(const std::string& name)
{
    if (name.find('.', fileNameStart(name)) == std::string::npos) return name + ".KOR";
    return name;
}

Workbench::Workbench(Console& console, kubel::serial::SerialPort& port, kubel::Clock& clock)
    : console_(console), clock_(clock), serial_(port, clock, compiler_.errorCode)
{}

int Workbench::run(const WorkbenchSetup& setup)
{
    if (int code = startUp(setup); code != 0) return code;
    mainLoop();
    console_.windows().closeWindow();
    return 0;
}

int Workbench::startUp(const WorkbenchSetup& setup)
{
    Screen& screen = console_.screen();
    screen.clear();
    screen.gotoXY(25, 10);
    screen.write(" Der KORVEL-Compiler");
    screen.gotoXY(25, 12);
    screen.write("    Version 1.1");
    screen.gotoXY(25, 14);
    screen.write("    vom 1.2.91");
    screen.lineBreak();
    screen.lineBreak();

    serial_.setDevicePath(setup.portDevice);
    if (!serial_.initSerialPort()) {
        screen.writeLine(utf8ToCp437(serial_.openFailureMessage(setup.portMessage)));
        // The menu clears the screen at once: leave the message long enough
        // to be read. Keys typed meanwhile are kept.
        console_.delay(kPortMessageMs);
    }

    fileName_ = kNewFileName;
    source_.replace(nullptr);
    sourceOnDisk_ = false;

    if (const FileReadResult result = loadInstructionTableFile(setup.tablePath, table_); result != FileReadResult::Ok) {
        exitMessage_ = tableLoadMessage(setup.tablePath, result);
        screen.writeLine(utf8ToCp437(exitMessage_));
        console_.delay(2000);
        return tableExitCode(result);
    }
    if (!setup.tableNotice.empty()) {
        screen.writeLine(utf8ToCp437(setup.tableNotice));
        console_.delay(kPortMessageMs);
    }
    if (table_.droppedCount() > 0) {
        screen.writeLine(utf8ToCp437(tableOverflowMessage(setup.tablePath, table_.droppedCount())));
        console_.delay(2000);
    }
    if (table_.loadedCount() == 0) {
        screen.writeLine(utf8ToCp437(tableEmptyMessage(setup.tablePath)));
        console_.delay(2000);
    }
    compiler_.addressCounter = 0;
    compiler_.errorCode = error::kNone;

    mainSelection_ = bar::kFile;
    fileSelection_ = file_menu::kLoad;
    screen.clear();
    quit_ = false;
    screen.setCursorShape(6, 7);
    console_.windows().openPlainWindow(1, 1, 80, 3);
    // The bar first, so that the recovery's message stands over the
    // workbench the user knows.
    chooseMenuItem(console_, 1, 1, 15, 5, kBarEntries, 5, mainSelection_, true);
    recoverWorkFile();
    return 0;
}

void Workbench::mainLoop()
{
    while (!quit_) {
        if (console_.keysRunDry()) break;
        chooseMenuItem(console_, 1, 1, 15, 5, kBarEntries, 5, mainSelection_, false);
        if (menu_exit::of(mainSelection_) == menu_exit::kRightOrDown) mainSelection_ = menu_exit::entry(mainSelection_);
        switch (mainSelection_) {
        case bar::kFile: fileMenu(); break;
        case bar::kEditor: editSource(); break;
        case bar::kCompiler: compilerMenu(); break;
        case bar::kRun: download(); break;
        case bar::kTerminal: terminal(); break;
        default: break;
        }
        console_.screen().setCursorShape(6, 7);
    }
}

void Workbench::fileMenu()
{
    console_.windows().openPlainWindow(1, 3, 16, 8);
    do {
        if (console_.keysRunDry()) {
            fileSelection_ = 0;
            break;
        }
        chooseMenuItem(console_, 1, 1, 13, 1, kFileEntries, 4, fileSelection_, false);
        switch (fileSelection_) {
        case file_menu::kLoad: loadSourceFile(); break;
        case file_menu::kNew: newSourceFile(); break;
        case file_menu::kSave: saveSourceFile(); break;
        case file_menu::kQuit: confirmQuit(); break;
        default: break;
        }
    } while (fileSelection_ != 0 && !quit_ && menu_exit::of(fileSelection_) == 0);
    if (menu_exit::of(fileSelection_) == menu_exit::kRightOrDown) mainSelection_ = bar::kEditor;
    if (fileSelection_ == 0) mainSelection_ = bar::kFile;
    console_.windows().closeWindow();
}

void Workbench::compilerMenu()
{
    console_.windows().openPlainWindow(32, 3, 46, 6);
    compilerSelection_ = compiler_menu::kCompile;
    do {
        if (console_.keysRunDry()) {
            compilerSelection_ = 0;
            break;
        }
        chooseMenuItem(console_, 1, 1, 13, 1, kCompilerEntries, 2, compilerSelection_, false);
        switch (compilerSelection_) {
        case compiler_menu::kCompile: compile(); break;
        case compiler_menu::kSaveBin: saveBinFile(); break;
        default: break;
        }
    } while (compilerSelection_ != 0 && menu_exit::of(compilerSelection_) == 0);
    if (menu_exit::of(compilerSelection_) == menu_exit::kRightOrDown)
        mainSelection_ = bar::kRun;
    else if (menu_exit::of(compilerSelection_) == menu_exit::kLeftOrUp)
        mainSelection_ = bar::kEditor;
    else if (compilerSelection_ == 0)
        mainSelection_ = bar::kCompiler;
    console_.windows().closeWindow();
}

std::string Workbench::askNewName()
{
    console_.windows().openPlainWindow(13, 15, 55, 18);
    console_.screen().write("Neuer Dateiname : ");
    std::string name = kNewFileName;
    editField(console_, name, 20);
    console_.windows().closeWindow();
    return cp437ToNativeName(name);
}

bool Workbench::takeSource(const std::string& name, bool readExisting)
{
    TextLine* lines = nullptr;
    bool onDisk = false;
    std::string partly;
    if (readExisting && fileOpensForReading(name)) {
        FileReadResult problem = FileReadResult::Ok;
        switch (readTextFile(name, editor_.heap, lines, &problem)) {
        case ReadResult::Ok: onDisk = true; break;
        case ReadResult::NotOpen: break;
        case ReadResult::Incomplete:
            // Not the file's text: it is compiled from memory, and saving it
            // over the file would cut the file short.
            partly = name;
            showMessage(nativeNameToCp437(name) + ": nicht genug Speicher, nur ein Teil ist geladen.");
            break;
        case ReadResult::Refused:
            // The text in memory and its name stay as they were.
            showMessage(nativeNameToCp437(name) + " " + utf8ToCp437(fileReadProblem(problem)));
            return false;
        }
    }
    source_.replace(lines);
    fileName_ = name;
    position_ = {};
    sourceOnDisk_ = onDisk;
    workFileCurrent_ = false;
    editor_.partlyLoadedFile = partly.empty() && keepWorkFile_ ? std::string(kWorkFile) : partly;
    return true;
}

void Workbench::loadSourceFile()
{
    std::string name = fileSelectionBox(console_, "*.kor");
    if (name.empty()) {
        name = askNewName();
        if (name.empty()) name = kNewFileName;
    }
    takeSource(findFileInAnyCase(withSourceExtension(name)), true);
}

// The text that Neu replaces is dropped only once the new one is there, so
// that a file which cannot be read leaves the editor's text as it was.
void Workbench::newSourceFile()
{
    const std::string typed = withSourceExtension(askNewName());
    takeSource(findFileInAnyCase(typed), typed != kNewFileName);
}

void Workbench::saveSourceFile()
{
    if (isSameFile(fileName_, editor_.partlyLoadedFile)) {
        showMessage("Nur ein Teil der Datei ist geladen; Speichern w\x81rde ihren Rest l\x94schen.");
        showMessage("Unter anderem Namen sichern: im Editor ^K W mit dem ganzen Text.");
        return;
    }
    const auto result = writeTextFile(fileName_, source_.first);
    if (result == kubel::file::FileWriteResult::Ok)
        sourceOnDisk_ = true;
    else
        showMessage(displayName() + " kann nicht gespeichert werden. " +
                    utf8ToCp437(kubel::file::fileWriteProblem(result)) + " Der Text bleibt im Editor.");
}

void Workbench::confirmQuit()
{
    console_.windows().openPlainWindow(15, 20, 42, 22);
    console_.screen().write("Programm beenden j/n ? ");
    const KeyEvent key = console_.keyboard().readKeyEvent();
    if (key.ch == 'J' || key.ch == 'j') quit_ = true;
    console_.windows().closeWindow();
}

void Workbench::editIn(const std::string& titleCp437, int lineNo)
{
    // From here on neither file holds the text for sure: a rescue while the
    // editor runs must write it.
    sourceOnDisk_ = false;
    workFileCurrent_ = false;
    console_.windows().openFramedWindow(1, 4, 80, 24, titleCp437);
    position_.lineNo = lineNo;
    editText(console_, editor_, source_.first, position_, 75, 18, true);
    console_.windows().closeWindow();
    writeWorkFile();
}

void Workbench::editSource()
{
    editIn(titleName(), position_.lineNo);
}

void Workbench::editAtError()
{
    editIn(compiler_.errorMessage, compiler_.lineNumber);
}

void Workbench::writeWorkFile()
{
    sourceOnDisk_ = false;
    if (keepWorkFile_) {
        workFileCurrent_ = false;
        showMessage(std::string(kWorkFile) + " ist nicht ganz im Editor und bleibt, wie sie ist.");
        return;
    }
    workFileCurrent_ = writeWorkFiles();
    if (!workFileCurrent_)
        showMessage(std::string(kWorkFile) + " kann nicht geschrieben werden; der Text bleibt im Editor.");
}

namespace {
bool hasText(const TextLine* first)
{
    return first && (first->next || !first->text.text().empty());
}

bool hasBytes(const std::string& path)
{
    std::error_code error;
    return std::filesystem::file_size(path, error) > 0 && !error;
}

// The name in the work file's companion, or empty when there is none that
// can be a file name: one line of a path's length without control codes. It
// is a whole path when the file box chose the file.
std::string readWorkName()
{
    std::string bytes;
    if (readWholeFile(kWorkNameFile, bytes, PATH_MAX + 2) != FileReadResult::Ok) return {};
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    if (bytes.empty() || bytes.size() >= PATH_MAX) return {};
    for (unsigned char c : bytes)
        if (c < 32 || c == 127) return {};
    return bytes;
}
} // namespace

bool Workbench::writeWorkFiles() const
{
    if (writeTextFile(kWorkFile, source_.first) != kubel::file::FileWriteResult::Ok) return false;
    // Only a help for the next start: without it the text comes back as
    // NEU.KOR, so a failure here is no failure of the save.
    (void)kubel::file::writeFileReplacing(kWorkNameFile, fileName_ + "\n");
    return true;
}

bool Workbench::rescueText() const
{
    // Nothing to rescue while a file holds the text. A rescue never puts an
    // empty text, nor one the work file holds more of, over the work file:
    // it may be the only copy of the last session's work.
    if (sourceOnDisk_ || workFileCurrent_) return true;
    if (keepWorkFile_) return false;
    if (!hasText(source_.first) && hasBytes(kWorkFile)) return false;
    return writeWorkFiles();
}

void Workbench::recoverWorkFile()
{
    if (!hasBytes(kWorkFile)) return;
    TextLine* lines = nullptr;
    FileReadResult problem = FileReadResult::Ok;
    switch (readTextFile(kWorkFile, editor_.heap, lines, &problem)) {
    case ReadResult::NotOpen: return;
    case ReadResult::Ok: workFileCurrent_ = true; break;
    case ReadResult::Incomplete:
        keepWorkFile_ = true;
        editor_.partlyLoadedFile = kWorkFile;
        break;
    case ReadResult::Refused:
        // Nothing of it is in the editor, so nothing may replace it.
        keepWorkFile_ = true;
        editor_.partlyLoadedFile = kWorkFile;
        showMessage(utf8ToCp437(std::string(kWorkFile) + " " + fileReadProblem(problem)) + " Sie bleibt, wie sie ist.");
        return;
    }
    source_.replace(lines);
    // A text only partly taken up keeps NEU.KOR: saved under its own name
    // it would cut that file short.
    const std::string name = keepWorkFile_ ? std::string() : readWorkName();
    if (!name.empty()) fileName_ = name;
    if (!keepWorkFile_ && !name.empty())
        showMessage("Der Text von " + displayName() + " aus der letzten Sitzung (" + kWorkFile +
                    ") ist wieder im Editor.");
    else if (!keepWorkFile_)
        showMessage(std::string("Der Text der letzten Sitzung (") + kWorkFile + ") ist wieder im Editor.");
    else
        showMessage(std::string(kWorkFile) + " ist nur zum Teil geladen und bleibt, wie sie ist.");
}

void Workbench::compile()
{
    // The text the user sees is compiled: from its file or the work file
    // while one of them holds it, else (a new text, a text only partly
    // loaded, a work file that could not be written) from memory.
    std::string source;
    if (sourceOnDisk_ || workFileCurrent_) {
        const std::string path = sourceOnDisk_ ? fileName_ : std::string(kWorkFile);
        if (const FileReadResult result = readWholeFile(path, source); result != FileReadResult::Ok) {
            // The image of the last run belongs to another text: neither the
            // hex view nor Run may offer it as this one's.
            compiler_.addressCounter = 0;
            compiler_.errorCode = error::kNone;
            showMessage(nativeNameToCp437(path) + " " + utf8ToCp437(fileReadProblem(result)) + " Nichts compiliert.");
            return;
        }
    } else {
        source = joinTextLines(source_.first);
    }
    if (compileSource(console_, table_, compiler_, image_, titleName(), source) > 0) editAtError();
}

void Workbench::saveBinFile()
{
    // A run that failed, or none at all, leaves no program worth a file: a
    // .BIN from it would pass for a good one.
    if (compiler_.errorCode != error::kNone || compiler_.addressCounter == 0) {
        showMessage("Erst fehlerfrei compilieren, dann speichern.");
        return;
    }
    const std::string name = binFileName(fileName_);
    if (const auto result = writeBinFile(name, image_, compiler_.addressCounter);
        result != kubel::file::FileWriteResult::Ok)
        showMessage(nativeNameToCp437(name) + " kann nicht geschrieben werden. " +
                    utf8ToCp437(kubel::file::fileWriteProblem(result)));
}

void Workbench::download()
{
    downloadImage(console_, serial_, image_, compiler_, titleName());
}

void Workbench::terminal()
{
    runTerminal(console_, serial_);
}

void Workbench::showMessage(const std::string& cp437)
{
    showMessageBox(console_, cp437);
}

std::string Workbench::displayName() const
{
    return nativeNameToCp437(fileName_);
}

std::string Workbench::titleName() const
{
    // The windows span the screen: two frame characters stay at each end.
    return shortenedFromFront(displayName(), kScreenColumns - 6);
}

} // namespace korvel
