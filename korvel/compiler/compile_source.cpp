#include "korvel/compiler/compile_source.h"

#include "korvel/compiler/hex_view.h"

namespace korvel {

namespace {
// Called with the compile window open and cleared; waits 2000 ms and for
// the pause check afterwards.
void showHexView(CompileRun& run)
{
    writeHexView(run.image, run.state.addressCounter, run.window);
    if (run.delay) run.delay(2000);
    if (run.pauseCheck) run.pauseCheck();
}
} // namespace

int compileSource(CompileRun& run, const std::string& title, std::string_view source)
{
    Compiler compiler(run.table, run.state, run.image, run.window);
    compiler.setPauseCheck(run.pauseCheck);
    compiler.resetTable();
    run.window.open(title);
    run.window.clear();
    compiler.compile(source);
    reportCompileError(run.state, run.window);
    if (run.delay) run.delay(1000);
    if (run.pauseCheck) run.pauseCheck();
    run.window.clear();
    if (run.state.errorCode == error::kNone) showHexView(run);
    run.window.close();
    return run.state.errorCode;
}

} // namespace korvel
