/*
 * Checks that a new version of a file is first written beside its target and either takes the
 * target's name or disappears. One test interrupts a child process with a signal in the middle of
 * a copy, the other lets a TemporaryFile go out of scope with and without a replace.
 */
#include "setup/core/temporary_file.h"
#include "setup/core/tests/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace fs = std::filesystem;
using namespace setup;
using namespace setup::test;

namespace {

// What the copy does up to the moment the signal comes: a temporary file
// beside the target, half written.
[[noreturn]] void interruptedCopy(const fs::path& target, int signal)
{
    // The handlers have to be in place before the temporary file exists, or a signal in between
    // would leave it behind.
    installInterruptHandlers();
    TemporaryFile temporary(target);
    if (temporary.path().empty()) std::_Exit(3);
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the signal is raised.
    std::ofstream(temporary.path(), std::ios::binary) << "half of the new version";
    std::raise(signal);
    // Reached only if the signal did not end the process. The codes 3 and 4 differ from the
    // expected 128 plus the signal number, for example 130 for SIGINT, so a failure shows its
    // cause.
    std::_Exit(4);
}

} // namespace

TEST(Interrupt, RemovesTheTemporaryFileEndsWithAMessageAndKeepsTheTarget)
{
    // This style starts the test program anew for the child instead of only forking it, which
    // matters when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TemporaryFolder temp;
        const fs::path target = temp.path() / "tovk";
        writeFile(target, "old version");
        EXPECT_EXIT(interruptedCopy(target, signal), ::testing::ExitedWithCode(128 + signal),
                    "Setup wurde abgebrochen; die angefangene Datei wurde entfernt.")
            << signal;
        EXPECT_EQ(readFile(target), "old version");
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1) << signal;
    }
}

TEST(Interrupt, TemporaryFileTakesTheTargetsNameOrGoes)
{
    TemporaryFolder temp;
    const fs::path target = temp.path() / "tovk";
    {
        TemporaryFile abandoned(target);
        ASSERT_TRUE(fs::exists(abandoned.path()));
        // rfind with position 0 tests for a prefix. The leading dot hides the file in ordinary
        // listings.
        EXPECT_EQ(abandoned.path().filename().string().rfind(".tovk.setup-", 0), 0u);
    }
    EXPECT_TRUE(fs::is_empty(temp.path()));
    {
        TemporaryFile kept(target);
        std::ofstream(kept.path()) << "new";
        // After a successful replace the end of the scope must not delete anything; the checks
        // below find the new content and no second file.
        ASSERT_TRUE(kept.replace(target));
    }
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
}
