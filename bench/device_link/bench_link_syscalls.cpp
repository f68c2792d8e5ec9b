// System calls per analog reading, side by side in one run against
// `kubel-sim --baud-pacing` on a pseudo-terminal:
//
//   bare termios   write(7, channel), poll, read: the least a reading needs
//   device link    DeviceLink::readAnalogInput with the real port layer
//   tovk-record    the program, --inputs A, as fast as the line allows
//
// Each is run twice under `strace -f -c` with a different number of
// readings; the difference of the totals over the difference of the
// readings is the cost of one reading, without start-up and end. The
// start-up of tovk-record is counted too: how many files under /sys it
// opens (the port lookup of a session start).
//
//   bench_link_syscalls [TOVK_RECORD]
//
// TOVK_RECORD defaults to the build's; give an older build's to compare.

#include "clock/clock.h"
#include "kubel_sim_client.h"
#include "serial/serial_port.h"
#include "tovk/device/device_link.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Answers Ok at once, so a message from the link never holds up a counted run. The text goes to
// stderr, which run() sends to /dev/null for the counted children; it is seen only when --link is
// started by hand.
class NoMessages final : public tovk::MessageBoxes {
public:
    tovk::MessageAnswer show(std::string_view, std::string_view text, tovk::MessageIcon, tovk::MessageButtons) override
    {
        std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
        return tovk::MessageAnswer::Ok;
    }
};

// Reports Ctrl as never held and has no keys to discard, so the host side adds no system calls of
// its own to the count.
class NoKeys final : public tovk::LinkHost {
public:
    bool isCtrlDown() override { return false; }
    void discardPendingKeys() override {}
};

// Returns 0 only when every reading was answered, 1 when the open or a write fails, and 2 when an
// answer is missing. calls() rejects any status but 0, so a run with lost replies never enters the
// comparison.
int bareReadings(const char* device, int count)
{
    const int fd = ::open(device, O_RDWR | O_NOCTTY);
    if (fd < 0) return 1;
    termios line{};
    ::tcgetattr(fd, &line);
    ::cfmakeraw(&line);
    ::cfsetspeed(&line, B9600);
    // cfmakeraw already chose 8 data bits without parity; CSTOPB adds the second stop bit. CLOCAL
    // ignores the modem lines and CREAD enables the receiver.
    line.c_cflag |= CSTOPB | CLOCAL | CREAD;
    ::tcsetattr(fd, TCSANOW, &line);
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t command[2] = {7, 1};
        if (::write(fd, command, 2) != 2) return 1;
        pollfd p{fd, POLLIN, 0};
        std::uint8_t answer = 0;
        // The read follows only when poll reports a byte, so it does not block. After 20 ms
        // without one the reading stays uncounted and the loop goes on. An answered reading thus
        // costs three calls: write, poll, read.
        if (::poll(&p, 1, 20) == 1 && ::read(fd, &answer, 1) == 1) ++answered;
    }
    ::close(fd);
    return answered == count ? 0 : 2;
}

// The counterpart of bareReadings with the same exit codes. COM1 relies on KUBEL_COM1, which
// main() sets and this process inherits through strace.
int linkReadings(int argc, char** argv, int count)
{
    QCoreApplication application(argc, argv);
    kubel::SteadyClock clock;
    auto port = kubel::serial::makeSystemSerialPort();
    NoMessages messages;
    NoKeys keys;
    tovk::DeviceLink link(clock, *port, messages, keys, "/nonexistent/TOVKUB.INI");
    if (link.openDeviceLink("COM1") != 0) return 1;
    for (int i = 0; i < count; ++i) link.readAnalogInput(1);
    link.closeDeviceLink();
    return link.receiveTimeOuts() == 0 ? 0 : 2;
}

// Total calls from strace -c's summary.
std::optional<long> totalCalls(const std::string& summary)
{
    std::ifstream in(summary);
    std::string line;
    std::optional<long> total;
    while (std::getline(in, line)) {
        // The blank before the word keeps out names that merely contain it. Without such a line
        // the result stays empty.
        if (line.find(" total") == std::string::npos) continue;
        std::istringstream fields(line);
        std::string percent, seconds, usecs;
        long calls = 0;
        // The call count is the fourth column: "100.00 0.010 2 4210 total" gives 4210. The errors
        // column comes after it and is not read.
        fields >> percent >> seconds >> usecs >> calls;
        total = calls;
    }
    return total;
}

// Waits for the command and returns its exit status, 127 if it could not be executed, or 128 if it
// did not exit normally.
int run(const std::vector<std::string>& args, bool quietChild = true)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        // The array only borrows the strings of args, and execvp needs the null pointer after the
        // last one.
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (quietChild) ::freopen("/dev/null", "w", stderr);
        ::execvp(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, so pending
        // output is not printed twice.
        _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// strace passes on the exit status of the traced program, so a failure of either gives an empty
// result. Each call overwrites the summary file, which is why it is parsed before returning.
std::optional<long> calls(std::vector<std::string> command, const std::string& summary)
{
    std::vector<std::string> args = {"strace", "-f", "-c", "-o", summary};
    args.insert(args.end(), command.begin(), command.end());
    if (run(args) != 0) return std::nullopt;
    return totalCalls(summary);
}

long lineCount(const std::string& file)
{
    std::ifstream in(file);
    long lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

void report(const char* what, std::optional<long> few, std::optional<long> many, long readingsFew, long readingsMany,
            std::optional<double> reference)
{
    // The test on the readings also prevents a division by zero. With 200 and 1200 readings and
    // totals of 1000 and 4000 calls, the result is 3000 / 1000 = 3.00 per reading.
    if (!few || !many || readingsMany <= readingsFew) {
        std::printf("%-14s failed\n", what);
        return;
    }
    const double perReading = double(*many - *few) / double(readingsMany - readingsFew);
    std::printf("%-14s %5.2f system calls per reading", what, perReading);
    if (reference) std::printf("   (%.2f x bare termios)", perReading / *reference);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    // The two child modes come first, so that a traced child does its readings and leaves without
    // starting a simulator or another strace.
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0) return bareReadings(argv[2], std::atoi(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "--link") == 0) return linkReadings(argc, argv, std::atoi(argv[2]));

    const std::string self = argv[0];
    const std::string record = argc > 1 ? argv[1] : std::string(KUBEL_BIN_DIR) + "/tovk-record";
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char folder[] = "/tmp/bench_link_syscalls-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    const std::string summary = std::string(folder) + "/strace.txt";

    kubel::sim::SimProcess sim;
    if (!sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {"--baud-pacing", "--sine"})) {
        std::printf("kubel-sim did not start\n");
        return 1;
    }
    ::setenv("KUBEL_COM1", sim.devicePath().c_str(), 1);
    const std::string device = sim.devicePath();

    const auto bareFew = calls({self, "--bare", device, "200"}, summary);
    const auto bareMany = calls({self, "--bare", device, "1200"}, summary);
    std::optional<double> bare;
    if (bareFew && bareMany) bare = double(*bareMany - *bareFew) / 1000.0;
    report("bare termios", bareFew, bareMany, 200, 1200, std::nullopt);

    const auto linkFew = calls({self, "--link", "200"}, summary);
    const auto linkMany = calls({self, "--link", "1200"}, summary);
    report("device link", linkFew, linkMany, 200, 1200, bare);

    const std::string csv = std::string(folder) + "/rows.csv";
    // This run is limited by time, not by a number of readings, so the readings are taken from the
    // rows of the CSV file.
    const auto recordRun = [&](const char* seconds) {
        return calls({record, "--port", "COM1", "--inputs", "A", "--seconds", seconds, "--output", csv}, summary);
    };
    const auto recordFew = recordRun("1");
    // Counted before the next run writes the same file. The header is no reading; a file that
    // cannot be opened gives -1, and report() prints a failure if the second count is no larger.
    const long rowsFew = lineCount(csv) - 1;
    const auto recordMany = recordRun("4");
    const long rowsMany = lineCount(csv) - 1;
    report("tovk-record", recordFew, recordMany, rowsFew, rowsMany, bare);

    // The files a session start opens under /sys/class/tty.
    const std::string trace = std::string(folder) + "/trace.txt";
    // With -y strace prints the path behind a descriptor, so an openat relative to a directory
    // under /sys is recognised too.
    run({"strace", "-f", "-y", "-e", "trace=openat", "-o", trace, record, "--port", "COM1", "--inputs", "A",
         "--seconds", "1", "--output", csv});
    long sysfs = 0;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find("/sys/") != std::string::npos) ++sysfs;
    std::printf("tovk-record start: %ld openat under /sys\n", sysfs);
    std::fflush(stdout);

    // rmdir removes only an empty directory, so the files go first.
    for (const std::string& f : {summary, csv, trace}) ::unlink(f.c_str());
    ::rmdir(folder);
    return 0;
}
