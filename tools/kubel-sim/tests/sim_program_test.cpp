// The built kubel-sim, driven as a client would: over the slave path of its
// pty with plain termios, and through its standard input and output.
#include "kubel_sim_client.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using kubel::sim::SimProcess;

const std::string kKubelSim = KUBEL_BIN_DIR "/kubel-sim";

class Line {
public:
    explicit Line(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        termios t{};
        ::tcgetattr(fd_, &t);
        ::cfmakeraw(&t);
        ::cfsetspeed(&t, B9600);
        t.c_cflag |= CSTOPB | CLOCAL | CREAD;
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    ~Line() { ::close(fd_); }
    bool isOpen() const { return fd_ >= 0; }
    void send(std::vector<std::uint8_t> bytes)
    {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    std::optional<std::uint8_t> receive(int timeoutMs = 1000)
    {
        pollfd p{fd_, POLLIN, 0};
        std::uint8_t b = 0;
        if (::poll(&p, 1, timeoutMs) != 1 || ::read(fd_, &b, 1) != 1) return std::nullopt;
        return b;
    }

private:
    int fd_ = -1;
};

fs::path scratch(const std::string& name)
{
    fs::path dir = fs::temp_directory_path() / ("kubel_sim_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

TEST(SimProgram, AnswersBothProtocolsOverThePty)
{
    const fs::path link = scratch("kubel");
    const fs::path trace = scratch("trace.txt");
    SimProcess sim;
    ASSERT_TRUE(
        sim.start(kKubelSim, {"--a", "100", "--inputs", "0b1010", "--link", link.string(), "--trace", trace.string()}));
    const std::string path = sim.devicePath();
    EXPECT_EQ(fs::read_symlink(link), path);
    {
        Line line(link.string());
        ASSERT_TRUE(line.isOpen());
        line.send({0, 0, 0});
        const auto sent = Clock::now();
        line.send({12});
        EXPECT_EQ(line.receive(), 0xAF);
        EXPECT_GE(Clock::now() - sent, std::chrono::microseconds(2200)) << "faster than the wire";
        line.send({7, 1});
        EXPECT_EQ(line.receive(), 100);
        line.send({11, 0x5F});
        EXPECT_EQ(sim.readLine(), "Ausgänge 0101 5");
        ASSERT_TRUE(sim.send("b 77"));
        EXPECT_EQ(sim.readLine(), "B 77");
        line.send({7, 2});
        EXPECT_EQ(line.receive(), 77);

        line.send({5});
        EXPECT_TRUE(line.receive());
        for (std::uint8_t cell : {0xAA, 0xBB}) {
            line.send({1, cell});
            EXPECT_TRUE(line.receive());
        }
        line.send({0, 6});
        EXPECT_EQ(sim.readLine(), "Download 2 Bytes");
        EXPECT_EQ(sim.readLine(), "0000: AA BB");
    }
    {
        Line again(path); // a second client after the first has gone
        again.send({13});
        EXPECT_EQ(again.receive(), 1);
    }
    ASSERT_TRUE(sim.send("quit"));
    EXPECT_EQ(sim.readLine(), "Ende");
    EXPECT_EQ(sim.waitExit(), 0);
    EXPECT_FALSE(fs::is_symlink(link));
    std::ifstream in(trace);
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first.find(" <- 00 0"), std::string::npos) << first;
}

TEST(SimProgram, SilentStopsOnSigtermAndRefusesToReplaceAFile)
{
    const fs::path file = scratch("regular");
    std::ofstream(file) << "keep";
    SimProcess refused;
    ASSERT_TRUE(refused.launch(kKubelSim, {"--link", file.string()}));
    EXPECT_EQ(refused.waitExit(), 1);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    // A bad command line ends with 64 before a terminal or a link is made.
    SimProcess wrongLine;
    ASSERT_TRUE(wrongLine.launch(kKubelSim, {"--link", scratch("never").string(), "--bogus"}));
    EXPECT_EQ(wrongLine.waitExit(), 64);
    EXPECT_FALSE(fs::exists(fs::symlink_status(scratch("never"))));

    SimProcess sim;
    ASSERT_TRUE(sim.start(kKubelSim, {"--silent"}));
    const std::string path = sim.devicePath();
    Line line(path);
    line.send({12});
    EXPECT_EQ(line.receive(50), std::nullopt);
    ::kill(sim.pid(), SIGTERM);
    EXPECT_EQ(sim.waitExit(), 0);
}

// A PC that closes its port right after sending: the bytes went over the
// wire before the close, so the Kubel acts on them, paced or not.
TEST(SimProgram, BytesSentJustBeforeTheCloseAreTaken)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(kKubelSim, {"--baud-pacing"}));
    const std::string path = sim.devicePath();
    {
        Line line(path);
        line.send({11, 0x5F, 5, 1, 0xAB, 0, 6});
    }
    EXPECT_EQ(sim.readLine(), "Ausgänge 0101 5");
    EXPECT_EQ(sim.readLine(), "Download 1 Bytes");
    EXPECT_EQ(sim.readLine(), "0000: AB");
}

// "unplug" is a USB adapter pulled out: the client's port hangs up and the
// link path is gone; "plug" puts a new pty behind the same path.
TEST(SimProgram, UnplugHangsUpTheClientAndPlugComesBackBehindTheLink)
{
    const fs::path link = scratch("cable");
    SimProcess sim;
    ASSERT_TRUE(sim.start(kKubelSim, {"--a", "100", "--link", link.string()}));
    Line line(link.string());
    ASSERT_TRUE(line.isOpen());
    line.send({7, 1});
    EXPECT_EQ(line.receive(), 100);

    ASSERT_TRUE(sim.send("unplug"));
    EXPECT_EQ(sim.readLine(), "abgezogen");
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_EQ(line.receive(200), std::nullopt);

    ASSERT_TRUE(sim.send("plug"));
    const std::string plugged = sim.readLine();
    ASSERT_EQ(plugged.rfind("eingesteckt /dev/", 0), 0u) << plugged;
    EXPECT_EQ(fs::read_symlink(link).string(), plugged.substr(std::string("eingesteckt ").size()));
    Line again(link.string());
    ASSERT_TRUE(again.isOpen());
    again.send({7, 1});
    EXPECT_EQ(again.receive(), 100);

    ASSERT_TRUE(sim.send("unplug"));
    EXPECT_EQ(sim.readLine(), "abgezogen");
    ASSERT_TRUE(sim.send("unplug"));
    EXPECT_EQ(sim.readLine(), "war schon abgezogen");
    ASSERT_TRUE(sim.send("quit"));
    EXPECT_EQ(sim.readLine(), "Ende");
    EXPECT_EQ(sim.waitExit(), 0);
}

// Closing the terminal window it runs in ends it as Ctrl+C does, link removed.
TEST(SimProgram, HangupEndsItAndRemovesTheLink)
{
    const fs::path link = scratch("hangup");
    SimProcess sim;
    ASSERT_TRUE(sim.start(kKubelSim, {"--link", link.string()}));
    ASSERT_TRUE(fs::is_symlink(link));
    ::kill(sim.pid(), SIGHUP);
    EXPECT_EQ(sim.waitExit(), 0);
    EXPECT_FALSE(fs::is_symlink(link));
}

// "kubel-sim &" in a shell: the simulator shares the shell's terminal but is
// not in its foreground. Typing there must not stop it (SIGTTIN), or every
// answer to the PC would stop with it.
TEST(SimProgram, KeepsAnsweringWhenStartedInTheBackgroundOfAShell)
{
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int out[2], pid[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(pid), 0);
    const pid_t shell = ::fork();
    if (shell == 0) {
        // The "shell": leads a session on the terminal and holds its foreground.
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        const pid_t job = ::fork();
        if (job == 0) {
            ::setpgid(0, 0); // a background job of that session
            ::dup2(slave, STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::execl(KUBEL_BIN_DIR "/kubel-sim", "kubel-sim", "--inputs", "5", nullptr);
            ::_exit(127);
        }
        (void)!::write(pid[1], &job, sizeof job);
        ::waitpid(job, nullptr, 0);
        ::_exit(0);
    }
    ::close(out[1]);
    ::close(pid[1]);
    ::close(slave);
    pid_t job = -1;
    ASSERT_EQ(::read(pid[0], &job, sizeof job), ssize_t(sizeof job));

    std::string path;
    pollfd p{out[0], POLLIN, 0};
    for (char c = 0; ::poll(&p, 1, 3000) == 1 && ::read(out[0], &c, 1) == 1 && c != '\n';) path += c;
    ASSERT_FALSE(path.empty());

    ASSERT_EQ(::write(master, "status\n", 7), 7); // typed at the shell's prompt
    ::usleep(600000);                             // longer than the simulator's idle poll
    Line line(path);
    line.send({12});
    EXPECT_EQ(line.receive(1000), std::optional<std::uint8_t>(0x5F));

    ::kill(job, SIGKILL);
    ::waitpid(shell, nullptr, 0);
    ::close(out[0]);
    ::close(pid[0]);
    ::close(master);
}

// A client killed with its port open (serial libraries set the exclusive
// mode, TIOCEXCL, and clear it only on a clean close): the port is free
// again for the next client, also for users other than root, whom the
// kernel would refuse with EBUSY for as long as the pty exists.
TEST(SimProgram, AClientKilledWithThePortOpenLeavesItFreeForEveryUser)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(kKubelSim, {"--inputs", "5"}));
    const std::string path = sim.devicePath();
    ::chmod(path.c_str(), 0666); // so that the test may open it as "nobody"
    // Every child ends by itself within seconds, whatever it waits for.
    const auto waitChild = [](pid_t child) {
        int status = 0;
        for (int i = 0; i < 1000 && ::waitpid(child, &status, WNOHANG) == 0; ++i) ::usleep(10000);
        if (::waitpid(child, &status, WNOHANG) == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    };
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t client = ::fork();
    if (client == 0) {
        ::alarm(30);
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        ::ioctl(fd, TIOCEXCL);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    pollfd readable{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&readable, 1, 5000), 1);
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // Another user's open is refused while the client holds the port.
    const auto refusedToOthers = [&path, &waitChild] {
        const pid_t other = ::fork();
        if (other == 0) {
            ::alarm(5);
            if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
            const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            ::_exit(fd >= 0 ? 0 : errno == EBUSY ? 1 : 3);
        }
        return waitChild(other);
    };
    const auto waitFor = [&](int result) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        int got = refusedToOthers();
        while (got != result && Clock::now() < deadline) {
            ::usleep(10000);
            got = refusedToOthers();
        }
        return got;
    };
    const int held = waitFor(1);
    ::kill(client, SIGKILL);
    waitChild(client);
    ASSERT_EQ(held, 1) << "the client never held the port";
    EXPECT_EQ(waitFor(0), 0) << "the port stays busy after the client was killed";
    Line next(path);
    next.send({12});
    EXPECT_EQ(next.receive(), 0x5F);
}

// Stopped (SIGSTOP) while a client went on sending, the simulator does not
// answer that backlog afterwards: a real Kubel would have answered it long
// ago, and working it off would answer each later request before its bytes
// had crossed the wire (one reading in 2.3 ms instead of 3.44).
TEST(SimProgram, AfterAStallTheAnswersComeNoFasterThanTheWire)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start(kKubelSim, {"--baud-pacing", "--a", "100"}));
    Line line(sim.devicePath());
    line.send({7, 1});
    ASSERT_EQ(line.receive(), 100);
    ::kill(sim.pid(), SIGSTOP);
    for (int i = 0; i < 25; ++i) line.send({7, 1}); // each given up after 20 ms by a real client
    ::kill(sim.pid(), SIGCONT);
    EXPECT_EQ(sim.readLine(), "angehalten: 50 Bytes ungehört verworfen");
    EXPECT_EQ(line.receive(50), std::nullopt) << "an answer to a request sent during the stall";
    for (int i = 0; i < 10; ++i) {
        const auto sent = Clock::now();
        line.send({7, 1});
        EXPECT_EQ(line.receive(), 100);
        EXPECT_GE(Clock::now() - sent, std::chrono::microseconds(3400)) << "reading " << i << " faster than the wire";
    }
}

} // namespace
