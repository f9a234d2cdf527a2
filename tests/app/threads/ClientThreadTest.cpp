// The client's threads end before the process's statics: stopAll joins every
// one, the newest first, and none starts afterwards; an exit() stops them
// before the destructor of a static made after the hook (on the thread that
// armed it) or before it (on any other thread). What ends the process runs in
// a process of its own.

#include "threads/ClientThread.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The process's end runs in a new process (the test program again), not a copy of this one's threads.
class ClientThreadEndTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Made before the end and never destroyed, like the client's own threads.
ClientThread* runningThread()
{
    auto* thread = new ClientThread();
    static std::vector<ClientThread*>* const kept = new std::vector<ClientThread*>();
    kept->push_back(thread);
    thread->startUnlessEnding();
    return thread;
}

// Says at its destruction how many client threads still run.
struct StaticWitness
{
    ~StaticWitness() { std::fprintf(stderr, "client threads at static destruction: %d\n", ClientThread::running()); }
};

TEST(ClientThreadTest, AThreadCountsWhileItRunsAndLeavesWithItsObject)
{
    const int before = ClientThread::running();
    {
        ClientThread thread;
        ASSERT_TRUE(thread.startUnlessEnding());
        EXPECT_EQ(ClientThread::running(), before + 1);
        thread.quit();
        ASSERT_TRUE(thread.wait(QDeadlineTimer(10000)));
        EXPECT_EQ(ClientThread::running(), before);
        ASSERT_TRUE(thread.startUnlessEnding());
        EXPECT_EQ(ClientThread::running(), before + 1);
        thread.quit();
        thread.wait();
    }
    EXPECT_EQ(ClientThread::running(), before);
}

TEST_F(ClientThreadEndTest, StopAllJoinsEveryThreadNewestFirstAndNoneStartsAgain)
{
    EXPECT_EXIT(
        {
            std::mutex mutex;
            std::vector<int> ended;
            std::vector<ClientThread*> threads;
            for (int i = 0; i < 3; ++i) {
                threads.push_back(runningThread());
                QObject::connect(
                    threads.back(), &QThread::finished, threads.back(),
                    [&mutex, &ended, i] {
                        std::lock_guard<std::mutex> lock(mutex);
                        ended.push_back(i);
                    },
                    Qt::DirectConnection);
            }
            const bool stopped = ClientThread::stopAll();
            const bool restarted = threads.front()->startUnlessEnding();
            std::fprintf(stderr, "stopped %d, ended %d%d%d, running %d, restarted %d\n", stopped, ended.at(0),
                         ended.at(1), ended.at(2), ClientThread::running(), restarted);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "stopped 1, ended 210, running 0, restarted 0");
}

// No event loop: the stop's quit does not reach it; it ends when its sleep does.
class Sleeper : public ClientThread
{
public:
    Sleeper(std::chrono::milliseconds sleep, std::chrono::milliseconds budget)
        : m_sleep(sleep)
    {
        setStopBudget(budget, QStringLiteral("what the sleeper does is lost"));
    }

private:
    void run() override { std::this_thread::sleep_for(m_sleep); }
    std::chrono::milliseconds m_sleep;
};

// A thread not ended by the deadline is named, with what is lost with it.
TEST_F(ClientThreadEndTest, StopAllSaysSoWhenAThreadDoesNotEndInTime)
{
    EXPECT_EXIT(
        {
            static Sleeper* const sleeper = new Sleeper(2s, 0ms);
            sleeper->startUnlessEnding();
            std::fprintf(stderr, "in time %d\n", ClientThread::stopAll(50ms));
            sleeper->wait();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "ClientThread did not end within the exit's time: what the sleeper does is lost(.|\n)*in time 0");
}

// A thread's own budget (the offline processor's store) lengthens the exit's
// one deadline, which every later step of the exit shares.
TEST_F(ClientThreadEndTest, AThreadsOwnBudgetLengthensTheExitsOneDeadline)
{
    EXPECT_EXIT(
        {
            static Sleeper* const sleeper = new Sleeper(300ms, 10s);
            sleeper->startUnlessEnding();
            const bool inTime = ClientThread::stopAll(50ms);
            const QDeadlineTimer first = ClientThread::exitDeadline();
            const QDeadlineTimer later = ClientThread::exitDeadline(1ms);
            std::fprintf(stderr, "in time %d, one deadline %d, budget counted %d\n", inTime, first == later,
                         first.remainingTime() > 5000);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "in time 1, one deadline 1, budget counted 1");
}

// The test program's main armed the stop on its own thread, as the
// application's does: Qt's exit() on a lost display comes on that thread.
TEST_F(ClientThreadEndTest, AnExitOnTheArmingThreadStopsThemBeforeAnyStaticIsDestroyed)
{
    EXPECT_EXIT(
        {
            runningThread();
            runningThread();
            static StaticWitness madeLast;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "client threads at static destruction: 0");
}

TEST_F(ClientThreadEndTest, AnExitOnAnotherThreadStopsThemBeforeTheStaticsMadeBeforeTheHook)
{
    EXPECT_EXIT(
        {
            runningThread();
            static StaticWitness madeBefore;
            ClientThread::stopAtExit();
            std::thread([] { std::exit(0); }).join();
        },
        ::testing::ExitedWithCode(0), "client threads at static destruction: 0");
}

} // namespace
