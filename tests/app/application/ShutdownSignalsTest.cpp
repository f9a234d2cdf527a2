// SIGTERM and SIGINT reach the application's thread as a call from its event
// loop, once, also when they came before the object that runs the call was
// made; the handlers that were there before come back afterwards.

#include "appsupport/EventWait.h"
#include "startup/ShutdownSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

using KstTest::waitUntil;

class ShutdownSignalsTest : public ::testing::TestWithParam<int>
{
};

TEST_P(ShutdownSignalsTest, ASignalRunsTheActionFromTheEventLoopOnce)
{
    const int signalNumber = GetParam();
    std::vector<int> received;
    {
        ShutdownSignals shutdown([&received](int number) { received.push_back(number); });
        ASSERT_EQ(::raise(signalNumber), 0);
        // The handler only wrote a byte: nothing ran yet.
        EXPECT_TRUE(received.empty());
        ASSERT_TRUE(waitUntil([&received] { return !received.empty(); }));
        EXPECT_EQ(received, std::vector<int>{signalNumber});
        // A second signal would now end the process: the default handlers are back.
        for (const int number : {SIGTERM, SIGINT}) {
            struct sigaction current = {};
            ASSERT_EQ(::sigaction(number, nullptr, &current), 0);
            EXPECT_EQ(current.sa_handler, SIG_DFL) << number;
        }
    }
    EXPECT_EQ(received.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, ShutdownSignalsTest, ::testing::Values(SIGTERM, SIGINT));

TEST(ShutdownSignalsEarly, ASignalCaughtBeforeTheObjectExistsRunsItsActionOnceItDoes)
{
    ShutdownSignals::catchSignals();
    ASSERT_EQ(::raise(SIGTERM), 0);
    std::vector<int> received;
    ShutdownSignals shutdown([&received](int number) { received.push_back(number); });
    ASSERT_TRUE(waitUntil([&received] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<int>{SIGTERM});
}

void ignoredSignal(int) {}

TEST(ShutdownSignalsHandlers, ThePreviousHandlersReturnWhenTheObjectGoes)
{
    struct sigaction own = {};
    own.sa_handler = ignoredSignal;
    sigemptyset(&own.sa_mask);
    struct sigaction saved[2] = {};
    ASSERT_EQ(::sigaction(SIGTERM, &own, &saved[0]), 0);
    ASSERT_EQ(::sigaction(SIGINT, &own, &saved[1]), 0);
    {
        ShutdownSignals shutdown([](int) {});
        struct sigaction current = {};
        ::sigaction(SIGTERM, nullptr, &current);
        EXPECT_NE(current.sa_handler, ignoredSignal);
    }
    for (const int number : {SIGTERM, SIGINT}) {
        struct sigaction current = {};
        ::sigaction(number, nullptr, &current);
        EXPECT_EQ(current.sa_handler, ignoredSignal) << number;
    }
    ::sigaction(SIGTERM, &saved[0], nullptr);
    ::sigaction(SIGINT, &saved[1], nullptr);
}

} // namespace
