#include "korvel/compiler/compile_source.h"

#include "korvel/compiler/hex_view.h"

#include <fstream>
#include <iterator>

namespace korvel {

bool readFileBytes(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

int CompileSource(CompileRun& run, const std::string& title, const std::string& sourcePath)
{
    Compiler compiler(run.table, run.state, run.image, run.window);
    compiler.setPauseCheck(run.pauseCheck);
    compiler.resetTable();
    run.window.open(title);
    run.window.clear();
    std::string source;
    if (readFileBytes(sourcePath, source)) compiler.compile(source);
    ReportCompileError(run.state, run.window);
    if (run.delay) run.delay(1000);
    if (run.pauseCheck) run.pauseCheck();
    run.window.clear();
    if (run.state.errorCode == error::kNone) {
        WriteHexView(run.image, run.state.addressCounter, run.window);
        if (run.delay) run.delay(2000);
        if (run.pauseCheck) run.pauseCheck();
    }
    run.window.close();
    return run.state.errorCode;
}

} // namespace korvel
