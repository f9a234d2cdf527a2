#include "platform/ThreadsAtExit.h"
#include "threads/ClientThread.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <iostream>

// Client tests need an application object: windowless folders run on the
// offscreen platform, the "ui" folders each on the X display xvfb-run gives it.
// Qt Quick draws in software unless a test asks otherwise: the offscreen
// platform has no GL, and software pixels are the same on every machine.
int main(int argc, char** argv)
{
    // Before the application object: its threads and Qt's global ones end first.
    Kst::ThreadsAtExit::waitAtExit();
    // An exit() amid the tests ends the client's threads before the statics too.
    ClientThread::stopAtExit();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // No thread of the client outlives the tests: one still at work would use
    // what the application object and the statics take with them, and write
    // after the tests' sandboxes are gone.
    if (!ClientThread::stopAll()) {
        std::cerr << "A thread of the client did not end after the tests." << std::endl;
        return 1;
    }
    return result;
}
