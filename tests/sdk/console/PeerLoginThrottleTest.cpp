#include "console/PeerLoginThrottle.h"
#include "console/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kst::PeerLoginThrottle;

namespace {

using ThrottleClock = PeerLoginThrottle::Clock;
using std::chrono::milliseconds;

const ThrottleClock::time_point ThrottleStart = ThrottleClock::now();

std::string throttlePeer(const char* address)
{
    return PeerLoginThrottle::peerOf(boost::asio::ip::make_address(address));
}

void failTimes(PeerLoginThrottle& throttle, const std::string& who, unsigned times,
               ThrottleClock::time_point at = ThrottleStart)
{
    for (unsigned i = 0; i < times; ++i)
        throttle.failed(who, at);
}

TEST(PeerLoginThrottleTest, AddressesOfOnePeerShareItsCount)
{
    struct Case
    {
        const char* first;
        const char* second;
        bool samePeer;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.2", true},
        {"127.0.0.1", "::1", true},
        {"::ffff:127.0.0.1", "127.0.0.5", true},
        {"192.168.1.20", "::ffff:192.168.1.20", true},
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff::9", true},
        {"192.168.1.20", "192.168.1.21", false},
        {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
        {"192.168.1.20", "127.0.0.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.samePeer, throttlePeer(c.first) == throttlePeer(c.second)) << c.first << " " << c.second;
}

TEST(PeerLoginThrottleTest, TheFirstFailuresCostNothingThenEachLoginTakesItsTurn)
{
    PeerLoginThrottle throttle;
    const std::string guesser = throttlePeer("192.168.1.20");
    const std::string other = throttlePeer("192.168.1.21");
    for (unsigned i = 0; i < Kst::Console::LoginAttemptsBeforeDelay; ++i) {
        EXPECT_EQ(milliseconds(0), throttle.take(guesser, ThrottleStart).wait);
        throttle.failed(guesser, ThrottleStart);
    }
    // Logins on several connections at once: one a second, each after the one before.
    for (int turn = 1; turn <= 3; ++turn) {
        const PeerLoginThrottle::Turn next = throttle.take(guesser, ThrottleStart);
        EXPECT_EQ(turn * Kst::Console::LoginDelay, next.wait) << turn;
        EXPECT_TRUE(next.tried);
    }
    // Later the turns have passed: one second again.
    EXPECT_EQ(Kst::Console::LoginDelay, throttle.take(guesser, ThrottleStart + std::chrono::seconds(5)).wait);
    EXPECT_EQ(milliseconds(0), throttle.take(other, ThrottleStart).wait);
}

TEST(PeerLoginThrottleTest, ALoginBeyondTheLongestWaitIsRefusedUntried)
{
    PeerLoginThrottle throttle;
    const std::string guesser = throttlePeer("10.0.0.7");
    failTimes(throttle, guesser, Kst::Console::LoginAttemptsBeforeDelay);
    const auto turns = PeerLoginThrottle::MaxWait / Kst::Console::LoginDelay;
    for (long long i = 0; i < turns; ++i)
        EXPECT_TRUE(throttle.take(guesser, ThrottleStart).tried) << i;
    const PeerLoginThrottle::Turn refused = throttle.take(guesser, ThrottleStart);
    EXPECT_FALSE(refused.tried);
    EXPECT_EQ(milliseconds(PeerLoginThrottle::MaxWait), refused.wait);
    // The turns come free as time goes by.
    EXPECT_TRUE(throttle.take(guesser, ThrottleStart + Kst::Console::LoginDelay).tried);
}

TEST(PeerLoginThrottleTest, ASuccessOrTimeForgetsThePeer)
{
    PeerLoginThrottle throttle;
    const std::string guesser = throttlePeer("10.0.0.7");
    failTimes(throttle, guesser, 5);
    EXPECT_EQ(5u, throttle.failures(guesser, ThrottleStart));
    throttle.succeeded(guesser);
    EXPECT_EQ(0u, throttle.failures(guesser, ThrottleStart));
    EXPECT_EQ(milliseconds(0), throttle.take(guesser, ThrottleStart).wait);

    failTimes(throttle, guesser, 5);
    EXPECT_EQ(5u, throttle.failures(guesser, ThrottleStart + PeerLoginThrottle::ForgetAfter - milliseconds(1)));
    EXPECT_EQ(0u, throttle.failures(guesser, ThrottleStart + PeerLoginThrottle::ForgetAfter));
    EXPECT_EQ(0u, throttle.size());
}

TEST(PeerLoginThrottleTest, ManyAddressesHoldNoMoreThanTheCapAndTheOldestGoesFirst)
{
    PeerLoginThrottle throttle;
    const auto address = [](std::size_t i) {
        return PeerLoginThrottle::peerOf(boost::asio::ip::address_v4(static_cast<unsigned>(0x0A000000u + i)));
    };
    const std::size_t peers = PeerLoginThrottle::MaxPeers + 100;
    for (std::size_t i = 0; i < peers; ++i)
        throttle.failed(address(i), ThrottleStart + milliseconds(i));
    const ThrottleClock::time_point later = ThrottleStart + milliseconds(peers);
    EXPECT_EQ(PeerLoginThrottle::MaxPeers, throttle.size());
    EXPECT_EQ(0u, throttle.failures(address(0), later));
    EXPECT_EQ(0u, throttle.failures(address(99), later));
    EXPECT_EQ(1u, throttle.failures(address(100), later));
    EXPECT_EQ(1u, throttle.failures(address(peers - 1), later));
    // A failure again makes a peer the newest: it outlasts the others.
    throttle.failed(address(100), later);
    throttle.failed(address(peers), later);
    EXPECT_EQ(2u, throttle.failures(address(100), later));
    EXPECT_EQ(0u, throttle.failures(address(101), later));
}

} // namespace
