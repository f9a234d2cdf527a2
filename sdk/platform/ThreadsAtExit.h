#pragma once

#include <chrono>
#include <cstddef>

namespace Kst {

// Lets the threads a process has already told to stop finish before the
// leak check that runs last at exit: the check stops and reads every thread,
// and one caught half way through its own exit can crash it. Qt's threads are
// detached, so waiting on them returns before they are gone.
class ThreadsAtExit
{
public:
    // Registers the wait with atexit(). Called first in main, the wait runs
    // after the destructors of everything made later (Qt's global threads
    // among them) and before the sanitizer's check, registered at its start.
    static void waitAtExit();

    // The threads of this process, the caller's included; 0 where it cannot be read.
    static std::size_t count();

    // Returns once this is the only thread, or once for settle no thread has
    // ended and every other one has been asleep (threads that are never told
    // to stop), or after limit.
    static void waitForOthers(std::chrono::milliseconds settle = std::chrono::milliseconds(50),
                              std::chrono::milliseconds limit = std::chrono::milliseconds(2000));

private:
    struct Threads
    {
        // 0 where the list cannot be read.
        std::size_t count = 0;
        // Whether any thread other than the caller is running or ready to run.
        bool othersRunning = false;
    };
    static Threads look();
};

} // namespace Kst
