/*
 * Runs one compile from the command line to an exit code. runBatch loads the instruction table,
 * reads the source, compiles it and prints the listing and the hex view; only then does it write
 * the binary file and send the image to the serial port. CompilerState and CodeImage pass from
 * stage to stage, and a stage that fails returns its own code, so the later ones do not run.
 */
#include "korvel/startup/batch_mode.h"

#include "codepage/codepage.h"
#include "file/file.h"
#include "korvel/compiler/bin_image.h"
#include "korvel/compiler/compile_source.h"
#include "korvel/compiler/compiler.h"
#include "korvel/compiler/download.h"
#include "korvel/compiler/hex_view.h"
#include "korvel/compiler/line_sink.h"
#include "korvel/startup/start_table.h"

namespace korvel::startup {

namespace {
using kubel::codepage::cp437ToUtf8;
using kubel::file::fileReadProblem;
using kubel::file::readWholeFile;

// Rows of the compile window, printed as they are finished.
class StdoutWindow {
public:
    // The sink keeps a reference to the stream, so `out` must outlive the window; rows arrive in
    // code page 437.
    explicit StdoutWindow(std::ostream& out) : sink([&out](const std::string& row) { out << cp437ToUtf8(row) << '\n'; })
    {}
    ~StdoutWindow() { sink.finish(); }
    LineSink sink;
};

// Returns 0 or the exit code for a table that could not be loaded. Dropped entries and an empty
// table only give a message: 502 entries with room for 500 still return 0.
int loadTable(const CommandLine& line, InstructionTable& table, std::ostream& err)
{
    std::string path = line.table;
    if (path.empty()) {
        const StartTable chosen = chooseStartTable(installedTablePath());
        path = chosen.path;
        if (!chosen.notice.empty()) err << "korvel: " << chosen.notice << '\n';
    }
    const FileReadResult result = loadInstructionTableFile(path, table);
    if (result != FileReadResult::Ok) {
        err << tableLoadMessage(path, result) << '\n';
        return tableExitCode(result);
    }
    if (table.droppedCount() > 0) err << tableOverflowMessage(path, table.droppedCount()) << '\n';
    if (table.loadedCount() == 0) err << tableEmptyMessage(path) << '\n';
    return 0;
}

int download(const CommandLine& line, const CodeImage& image, CompilerState& state, std::ostream& out,
             std::ostream& err, kubel::serial::SerialPort& port, kubel::Clock& clock)
{
    KubelSerial serial(port, clock, state.errorCode);
    serial.setDevicePath(serialDevicePath(line));
    // A failed open does not return here: downloadImage still runs and supplies the exit code.
    if (!serial.initSerialPort()) err << serial.openFailureMessage(absentPortMessage(line)) << '\n';
    out << '\n';
    StdoutWindow window(out);
    if (const int code = downloadImage(serial, image, state, window.sink, line.source)) return code;
    // A cell that is no hexadecimal byte sets error 7 while it is sent; the
    // run has then not sent the program it compiled.
    return state.errorCode;
}

// A listing that never reached its reader is no success.
bool outputWritten(std::ostream& out, std::ostream& err)
{
    // Buffered text can fail as late as the moment it is written out, so the flush must come
    // before the test of the stream.
    out.flush();
    if (out) return true;
    err << "korvel: Die Liste kann nicht auf die Standardausgabe geschrieben werden.\n";
    return false;
}
} // namespace

int runBatch(const CommandLine& line, std::ostream& out, std::ostream& err, kubel::serial::SerialPort& port,
             kubel::Clock& clock)
{
    InstructionTable table;
    if (const int code = loadTable(line, table, err)) return code;

    std::string source;
    if (const FileReadResult result = readWholeFile(line.source, source); result != FileReadResult::Ok) {
        err << "Die Quelle " << line.source << " " << fileReadProblem(result) << '\n';
        return kExitSourceNotReadable;
    }

    CompilerState state;
    CodeImage image;
    {
        StdoutWindow window(out);
        Compiler compiler(table, state, image, window.sink);
        compiler.compile(source);
        window.sink.finish();
        reportCompileError(state, window.sink);
        if (state.errorCode == error::kNone) writeHexView(image, state.addressCounter, window.sink);
    }
    // Comes before the compile error: with a broken output, 106 wins even over error 7, and
    // nothing is written or sent.
    if (!outputWritten(out, err)) return kExitOutputNotWritten;
    if (state.errorCode != error::kNone) return state.errorCode;

    if (!line.binFile.empty()) {
        if (const auto result = writeBinFile(line.binFile, image, state.addressCounter);
            result != kubel::file::FileWriteResult::Ok) {
            err << "Die Datei " << line.binFile << " kann nicht geschrieben werden. "
                << kubel::file::fileWriteProblem(result) << '\n';
            return kExitBinNotWritten;
        }
    }
    const int code = line.download ? download(line, image, state, out, err, port, clock) : 0;
    const bool written = outputWritten(out, err);
    // A download code outranks the output check: 99 with a failed output stays 99, while 0 becomes
    // 106.
    return code != 0 || written ? code : kExitOutputNotWritten;
}

} // namespace korvel::startup
