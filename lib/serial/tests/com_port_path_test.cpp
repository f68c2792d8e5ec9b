#include "serial/serial_port.h"

#include <gtest/gtest.h>

#include <cstdlib>

using kubel::serial::comPortDevicePath;
using kubel::serial::platformDefaultComPath;

namespace {

TEST(ComPortPath, EnvironmentThenConfiguredThenDefault)
{
    ::unsetenv("KUBEL_COM2");
    auto configured = [](int n) { return n == 2 ? std::string("/dev/ttyUSB0") : std::string(); };
    EXPECT_EQ(comPortDevicePath(1, configured), platformDefaultComPath(1));
    EXPECT_EQ(comPortDevicePath(2, configured), "/dev/ttyUSB0");
    ::setenv("KUBEL_COM2", "/tmp/kubel-sim", 1);
    EXPECT_EQ(comPortDevicePath(2, configured), "/tmp/kubel-sim");
    ::setenv("KUBEL_COM2", "", 1); // empty counts as unset
    EXPECT_EQ(comPortDevicePath(2, configured), "/dev/ttyUSB0");
    ::unsetenv("KUBEL_COM2");
}

TEST(ComPortPath, PlatformDefaults)
{
#ifdef _WIN32
    EXPECT_EQ(platformDefaultComPath(1), "COM1");
#else
    EXPECT_EQ(platformDefaultComPath(1), "/dev/ttyS0");
    EXPECT_EQ(platformDefaultComPath(4), "/dev/ttyS3");
#endif
    EXPECT_EQ(platformDefaultComPath(0), "");
}

} // namespace
