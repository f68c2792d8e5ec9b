/*
 * Checks how a COM number turns into a device path, which names count as COM ports, and how the
 * port list prints both. The path tests set KUBEL_COMn in the environment of the test process
 * itself, so each unsets its variable at the end to keep later tests from seeing it. The list test
 * passes in its own ports and mapping and so needs no serial hardware.
 */
#include "serial/serial_port.h"

#include <gtest/gtest.h>

#include <cstdlib>

using kubel::serial::comPortDevicePath;
using kubel::serial::platformDefaultComPath;

namespace {

TEST(ComPortPath, EnvironmentThenConfiguredThenDefault)
{
    ::unsetenv("KUBEL_COM2");
    // Empty text means "not configured", so port 1 falls through to the platform default while
    // port 2 stops here.
    auto configured = [](int n) { return n == 2 ? std::string("/dev/ttyUSB0") : std::string(); };
    EXPECT_EQ(comPortDevicePath(1, configured), platformDefaultComPath(1));
    EXPECT_EQ(comPortDevicePath(2, configured), "/dev/ttyUSB0");
    ::setenv("KUBEL_COM2", "/tmp/kubel-sim", 1);
    // The configured path is still on offer; the variable wins over it.
    EXPECT_EQ(comPortDevicePath(2, configured), "/tmp/kubel-sim");
    EXPECT_EQ(kubel::serial::comPortPathProblem(2), "");
    ::unsetenv("KUBEL_COM2");
    // An unset variable is normal use; only one set to empty text is a problem to explain.
    EXPECT_EQ(kubel::serial::comPortPathProblem(2), "");
}

// An empty variable is a mistake: falling back to /dev/ttyS0 would talk to
// whatever sits there, on many machines a console.
TEST(ComPortPath, AnEmptyVariableGivesNoPathAndSaysWhy)
{
    ::setenv("KUBEL_COM1", "", 1);
    // Even a configured path must not stand in for the empty variable.
    EXPECT_EQ(comPortDevicePath(1, [](int) { return std::string("/dev/ttyUSB0"); }), "");
    EXPECT_EQ(kubel::serial::comPortPathProblem(1),
              "Die Umgebungsvariable KUBEL_COM1 ist leer; sie muss das Gerät nennen (etwa KUBEL_COM1=/dev/ttyUSB0) "
              "oder darf nicht gesetzt sein.");
    ::unsetenv("KUBEL_COM1");
}

TEST(ComPortPath, PlatformDefaults)
{
#ifdef _WIN32
    EXPECT_EQ(platformDefaultComPath(1), "COM1");
#else
    EXPECT_EQ(platformDefaultComPath(1), "/dev/ttyS0");
    EXPECT_EQ(platformDefaultComPath(4), "/dev/ttyS3");
#endif
    // A number outside 1..4 gives an empty path, not a made-up device name.
    EXPECT_EQ(platformDefaultComPath(0), "");
}

TEST(ComPortNumber, ExactlyComOneToFourInAnyCase)
{
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"COM1", 1},  {"COM4", 4}, {"com2", 2}, {"cOm3", 3},  {"COM0", 0},  {"COM5", 0}, {"COM9", 0}, {"COM01", 0},
        {"COM10", 0}, {"COM", 0},  {"", 0},     {" COM1", 0}, {"COM1 ", 0}, {"CON1", 0}, {"LPT1", 0}, {"/dev/ttyS0", 0},
    };
    // The quotes make the blank in " COM1" or "COM1 " visible when a case fails.
    for (const auto& c : cases) EXPECT_EQ(kubel::serial::comPortNumber(c.name), c.number) << '"' << c.name << '"';
}

TEST(PortList, PortsPresentThenTheComMapping)
{
    // The second port has nothing but a path, so its line must end there, without colon or commas.
    const std::vector<kubel::serial::PortInfo> ports = {
        {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K1234", true},
        {"/dev/ttyS7", "", "", "", false},
    };
    // Only COM1 leads to a port in the list; the other three must be marked as not present.
    const auto mapping = [](int n) {
        return n == 1 ? std::string("/dev/ttyUSB0") : "/dev/kubel-none" + std::to_string(n);
    };
    EXPECT_EQ(kubel::serial::formatPortList(ports, mapping),
              "/dev/ttyUSB0: FT232R USB UART, FTDI, Seriennummer A10K1234\n"
              "/dev/ttyS7\n"
              "COM1 = /dev/ttyUSB0\n"
              "COM2 = /dev/kubel-none2 (nicht vorhanden)\n"
              "COM3 = /dev/kubel-none3 (nicht vorhanden)\n"
              "COM4 = /dev/kubel-none4 (nicht vorhanden)\n");
    // The heading is 41 bytes long with its line break; the COM lines after it are not compared
    // here.
    EXPECT_EQ(kubel::serial::formatPortList({}, mapping).substr(0, 41), "Keine seriellen Schnittstellen gefunden.\n");
}

} // namespace
