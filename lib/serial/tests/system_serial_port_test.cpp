// The real port layer over a pseudo-terminal pair: the test holds the master
// side, the port opens the slave by path, as it would open /dev/ttyS0.
#include "serial/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

using kubel::serial::LineSettings;
using kubel::serial::makeSystemSerialPort;

namespace {

class PtyPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        int slave = -1;
        ASSERT_EQ(::openpty(&master_, &slave, nullptr, nullptr, nullptr), 0);
        termios raw{};
        ::tcgetattr(master_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(master_, TCSANOW, &raw);
        path_ = ::ttyname(slave);
        LineSettings settings;
        settings.dtr = true; // a pty has no DTR: must not make open fail
        settings.rts = true;
        ASSERT_TRUE(port_->open(path_, settings)) << port_->errorText();
        ::close(slave);
    }
    void TearDown() override
    {
        port_->close();
        if (master_ >= 0) ::close(master_);
    }
    std::optional<std::uint8_t> readMaster(int timeoutMs)
    {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) return std::nullopt;
        std::uint8_t b = 0;
        if (::read(master_, &b, 1) != 1) return std::nullopt;
        return b;
    }
    void writeMaster(std::uint8_t b) { ASSERT_EQ(::write(master_, &b, 1), 1); }

    int master_ = -1;
    std::string path_;
    std::unique_ptr<kubel::serial::SerialPort> port_ = makeSystemSerialPort();
};

TEST_F(PtyPort, BytesBothWays)
{
    EXPECT_TRUE(port_->isOpen());
    for (std::uint8_t b : {std::uint8_t(0), std::uint8_t(7), std::uint8_t(0x0A), std::uint8_t(0xFF)}) {
        writeMaster(b);
        EXPECT_EQ(port_->readByte(2000), b);
        EXPECT_TRUE(port_->writeByte(b, 200));
        EXPECT_EQ(readMaster(2000), b); // raw line: no CR/LF translation, no echo
    }
}

TEST_F(PtyPort, ReadTimesOutWithNothing)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port_->readByte(50), std::nullopt);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
    EXPECT_EQ(port_->readByte(0), std::nullopt);
    EXPECT_FALSE(port_->byteAvailable());
    port_->clearError();
}

TEST_F(PtyPort, FlushInputDropsWhatArrived)
{
    writeMaster(1);
    writeMaster(2);
    ASSERT_EQ(port_->readByte(2000), 1); // byte 2 is now in Qt's buffer or the driver's
    ::usleep(20000);
    EXPECT_TRUE(port_->byteAvailable());
    port_->flushInput();
    EXPECT_FALSE(port_->byteAvailable());
    writeMaster(3);
    EXPECT_EQ(port_->readByte(2000), 3);
}

// A time-out on a working line is no break; the other end going away is,
// and it stays so after the error is cleared, until the next open.
TEST_F(PtyPort, TheOtherEndClosingBreaksTheLine)
{
    EXPECT_EQ(port_->readByte(5), std::nullopt);
    EXPECT_FALSE(port_->lineBroken());
    ::close(master_);
    master_ = -1;
    EXPECT_EQ(port_->readByte(200), std::nullopt);
    EXPECT_TRUE(port_->lineBroken());
    port_->clearError();
    EXPECT_TRUE(port_->lineBroken());
}

TEST_F(PtyPort, APortHeldByAnotherProgramIsBusy)
{
    auto second = makeSystemSerialPort();
    EXPECT_FALSE(second->open(path_, LineSettings{}));
    EXPECT_EQ(second->openFailure(), kubel::serial::OpenFailure::Busy);
    EXPECT_NE(kubel::serial::explainOpenFailure(second->openFailure(), path_).find("belegt"), std::string::npos);
}

// The lock is on the device, not on its name: a symbolic link to the same
// terminal is refused as the same path is, and the lock goes with close().
TEST_F(PtyPort, TheSameDeviceUnderAnotherNameIsBusyToo)
{
    const std::filesystem::path alias =
        std::filesystem::temp_directory_path() / ("kubel-alias-" + std::to_string(::getpid()));
    std::filesystem::remove(alias);
    std::filesystem::create_symlink(path_, alias);
    auto second = makeSystemSerialPort();
    EXPECT_FALSE(second->open(alias.string(), LineSettings{}));
    EXPECT_EQ(second->openFailure(), kubel::serial::OpenFailure::Busy);
    port_->close();
    EXPECT_TRUE(second->open(alias.string(), LineSettings{})) << second->errorText();
    second->close();
    std::filesystem::remove(alias);
}

TEST(SystemPort, OpeningAMissingPathFails)
{
    auto port = makeSystemSerialPort();
    EXPECT_FALSE(port->open("/dev/kubel-does-not-exist", LineSettings{}));
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(port->errorText().empty());
    EXPECT_EQ(port->openFailure(), kubel::serial::OpenFailure::Missing);
    EXPECT_EQ(kubel::serial::describeOpenFailure(port->openFailure(), "/dev/kubel-does-not-exist"),
              "Das Gerät /dev/kubel-does-not-exist gibt es nicht.");
    EXPECT_FALSE(port->writeByte(1, 10));
    EXPECT_EQ(port->readByte(10), std::nullopt);
    port->flushInput();
    port->flushOutput();
    port->close();
}

} // namespace
