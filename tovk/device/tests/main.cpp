// The programs create a QCoreApplication before they open a port; the tests
// that use the real port layer do as well.
#include <QCoreApplication>

#include <gmock/gmock.h>

#include <csignal>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN); // a simulator that ended must not end the tests
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
