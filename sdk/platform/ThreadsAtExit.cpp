#include "platform/ThreadsAtExit.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Kst {

namespace {

const char* const TaskFolder = "/proc/self/task";

// A thread's stat file, or "" once the thread is gone. Plain reads, because a
// thread that ends between open and read fails the read (ESRCH), and a stream
// throws for that, which at exit ends the process.
std::string readStat(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string stat;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            stat.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            stat.clear();
        break;
    }
    ::close(fd);
    return stat;
}

} // namespace

void ThreadsAtExit::waitAtExit()
{
    static const bool registered = std::atexit([] { waitForOthers(); }) == 0;
    (void)registered;
}

std::size_t ThreadsAtExit::count()
{
    return look().count;
}

ThreadsAtExit::Threads ThreadsAtExit::look()
{
    const std::string self = std::to_string(::syscall(SYS_gettid));
    Threads threads;
    std::error_code error;
    std::filesystem::directory_iterator task(TaskFolder, error);
    for (; !error && task != std::filesystem::directory_iterator(); task.increment(error)) {
        ++threads.count;
        if (threads.othersRunning || task->path().filename() == self)
            continue;
        // The state is the first field after the name, which ends at the last ')'.
        const std::string stat = readStat(task->path() / "stat");
        const std::string::size_type nameEnd = stat.rfind(')');
        threads.othersRunning = nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] == 'R';
    }
    return error ? Threads() : threads;
}

void ThreadsAtExit::waitForOthers(std::chrono::milliseconds settle, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point lastActivity = start;
    std::size_t fewest = count();
    while (fewest > 1) {
        const Clock::time_point now = Clock::now();
        if (now - lastActivity >= settle || now - start >= limit)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const Threads threads = look();
        if (threads.count < fewest || threads.othersRunning)
            lastActivity = Clock::now();
        if (threads.count < fewest)
            fewest = threads.count;
    }
}

} // namespace Kst
