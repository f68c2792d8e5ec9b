#include "setup/core/temporary_file.h"

#include <cstring>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#endif

namespace fs = std::filesystem;

namespace setup {

#ifndef _WIN32
namespace {

// The one temporary file being written, for the signal handler: a handler
// may only read plain memory and call unlink and write, so the path is
// kept as bytes in a program-wide record rather than in the object.
struct PendingFile {
    char path[PATH_MAX + 1] = {};
    volatile std::sig_atomic_t set = 0;
};
PendingFile pending;

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Keeps the interrupts away while the record and the file system disagree
// (created but not yet recorded, renamed but still recorded).
class InterruptsHeld {
public:
    InterruptsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kInterrupts) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~InterruptsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

void say(const char* text)
{
    (void)!::write(STDERR_FILENO, text, std::strlen(text));
}

extern "C" void onInterrupt(int signal)
{
    if (pending.set) {
        ::unlink(pending.path);
        say("\nSetup wurde abgebrochen; die angefangene Datei wurde entfernt.\n");
    } else {
        say("\nSetup wurde abgebrochen.\n");
    }
    ::_exit(128 + signal);
}

// ".NAME.setup-XXXXXX", with NAME cut where the whole would be longer than
// a file name may be: a disk may hold names of the full 255 bytes.
std::string temporaryName(const std::string& targetName)
{
    const std::string suffix = ".setup-XXXXXX";
    std::string name = "." + targetName;
    if (name.size() + suffix.size() > NAME_MAX) name.resize(NAME_MAX - suffix.size());
    return name + suffix;
}

} // namespace

TemporaryFile::TemporaryFile(const fs::path& target)
{
    std::string name = (target.parent_path() / temporaryName(target.filename().string())).string();
    if (name.size() > PATH_MAX) return;
    InterruptsHeld held;
    descriptor_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor_ < 0) return;
    path_ = name;
    std::memcpy(pending.path, name.c_str(), name.size() + 1);
    pending.set = 1;
}

void TemporaryFile::closeDescriptor()
{
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}

TemporaryFile::~TemporaryFile()
{
    closeDescriptor();
    if (path_.empty() || renamed_) return; // nothing left to clean up
    InterruptsHeld held;
    std::error_code error;
    fs::remove(path_, error);
    pending.set = 0;
}

bool TemporaryFile::replace(const fs::path& target)
{
    const bool closed = descriptor_ < 0 || ::close(descriptor_) == 0;
    descriptor_ = -1;
    if (!closed) return false;
    InterruptsHeld held;
    std::error_code error;
    fs::rename(path_, target, error);
    renamed_ = !error;
    if (renamed_) pending.set = 0;
    return renamed_;
}

void installInterruptHandlers()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (int signal : kInterrupts) sigaddset(&action.sa_mask, signal);
    for (int signal : kInterrupts) sigaction(signal, &action, nullptr);
}

#else

TemporaryFile::TemporaryFile(const fs::path& target) : path_(target.string() + ".setup-tmp") {}

void TemporaryFile::closeDescriptor() {}

TemporaryFile::~TemporaryFile()
{
    std::error_code error;
    if (!renamed_) fs::remove(path_, error);
}

bool TemporaryFile::replace(const fs::path& target)
{
    std::error_code error;
    fs::rename(path_, target, error);
    renamed_ = !error;
    return renamed_;
}

void installInterruptHandlers() {}

#endif

} // namespace setup
