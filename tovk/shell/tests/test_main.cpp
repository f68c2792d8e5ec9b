#include "tovk/shell/help_window.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    delete tovk::HelpWindow::instance(); // the program deletes it when the application quits
    return result;
}
