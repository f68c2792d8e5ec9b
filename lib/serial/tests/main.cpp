// The programs create a QCoreApplication before they open a port, so the
// tests do as well (without one Qt still works but warns about its socket
// notifiers).
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
