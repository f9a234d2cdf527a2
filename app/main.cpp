#include "startup/QMain.h"

#if defined(__SANITIZE_ADDRESS__)
#include "platform/ThreadsAtExit.h"
#endif

int main(int argc, char** argv)
{
#if defined(__SANITIZE_ADDRESS__)
    // The leak check at exit can crash on one of Qt's threads still ending.
    Kst::ThreadsAtExit::waitAtExit();
#endif
    return qMain(argc, argv);
}
