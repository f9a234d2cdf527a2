#include "platform/ThreadsAtExit.h"

#include <QApplication>

#include <gtest/gtest.h>

// Client tests need an application object: windowless folders run on the
// offscreen platform, the "ui" folders on the X display xvfb-run gives them.
// Qt Quick draws in software unless a test asks otherwise: the offscreen
// platform has no GL, and software pixels are the same on every machine.
int main(int argc, char** argv)
{
    // Before the application object: its threads and Qt's global ones end first.
    Kst::ThreadsAtExit::waitAtExit();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
