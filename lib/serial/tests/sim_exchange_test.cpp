// The port layer against kubel-sim, the way the instrument program talks:
// empty the receive queue right after sending, then wait for the reply.
#include "serial/serial_port.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SimRun {
public:
    SimRun()
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::execl(KUBEL_BIN_DIR "/kubel-sim", "kubel-sim", "--a", "200", "--inputs", "3", nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = ::fdopen(out[0], "r");
        char line[256] = {};
        if (out_ && std::fgets(line, sizeof line, out_))
            path_ = std::string(line, std::string(line).find_first_of("\n"));
    }
    ~SimRun()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_)
            std::fclose(out_);
    }
    const std::string& path() const { return path_; }

private:
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
    std::string path_;
};

TEST(SimExchange, ReplySurvivesTheFlushBeforeReceive)
{
    SimRun sim;
    ASSERT_FALSE(sim.path().empty());
    auto port = kubel::serial::makeSystemSerialPort();
    ASSERT_TRUE(port->open(sim.path(), kubel::serial::LineSettings{})) << port->errorText();
    for (int i = 0; i < 10; ++i) {
        port->flushOutput();
        ASSERT_TRUE(port->writeByte(12, 20));
        port->flushInput();
        EXPECT_EQ(port->readByte(20), 0x3F) << i;
        port->flushOutput();
        ASSERT_TRUE(port->writeByte(7, 20));
        ASSERT_TRUE(port->writeByte(1, 20));
        port->flushInput();
        EXPECT_EQ(port->readByte(20), 200) << i;
    }
}

} // namespace
