#include "startup/QMain.h"
#include "startup/ShutdownSignals.h"
#include "threads/ClientThread.h"

#if defined(__SANITIZE_ADDRESS__)
#include "platform/ThreadsAtExit.h"
#endif

int main(int argc, char** argv)
{
    // First: a logout or Ctrl-C however early in the start waits for the event
    // loop, which ends the application as a close of its window does.
    ShutdownSignals::catchSignals();
#if defined(__SANITIZE_ADDRESS__)
    // The leak check at exit can crash on one of Qt's threads still ending.
    Kst::ThreadsAtExit::waitAtExit();
#endif
    // An exit() on any thread (Qt's, when the display goes) stops and joins the
    // client's threads before the statics they read are destroyed.
    ClientThread::stopAtExit();
    return qMain(argc, argv);
}
