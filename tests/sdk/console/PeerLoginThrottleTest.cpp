#include "console/PeerLoginThrottle.h"
#include "console/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kst::PeerLoginThrottle;

namespace {

using ThrottleClock = PeerLoginThrottle::Clock;
using std::chrono::milliseconds;
using Standing = PeerLoginThrottle::Standing;

const ThrottleClock::time_point ThrottleStart = ThrottleClock::now();
const milliseconds Delay = Kst::Console::LoginDelay;

std::string throttlePeer(const char* address)
{
    return PeerLoginThrottle::peerOf(boost::asio::ip::make_address(address));
}

std::string numberedPeer(std::size_t i)
{
    return PeerLoginThrottle::peerOf(boost::asio::ip::address_v4(static_cast<unsigned>(0x0A000000u + i)));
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
        EXPECT_EQ(milliseconds(0), throttle.take(guesser, Standing::FirstLogin, ThrottleStart).wait);
        throttle.failed(guesser, ThrottleStart);
    }
    // Logins on several connections at once: one a second, each after the one before.
    for (int turn = 1; turn <= 3; ++turn) {
        const PeerLoginThrottle::Turn next = throttle.take(guesser, Standing::FirstLogin, ThrottleStart);
        EXPECT_EQ(turn * Delay, next.wait) << turn;
        EXPECT_TRUE(next.tried);
    }
    // Later the turns have passed: one second again.
    EXPECT_EQ(Delay, throttle.take(guesser, Standing::FirstLogin, ThrottleStart + std::chrono::seconds(5)).wait);
    EXPECT_EQ(milliseconds(0), throttle.take(other, Standing::FirstLogin, ThrottleStart).wait);
}

TEST(PeerLoginThrottleTest, ALoginBeyondItsReachIsRefusedUntriedAndAnsweredWhenATryWouldFit)
{
    struct Case
    {
        Standing standing;
        milliseconds reach;
    };
    const std::vector<Case> cases = {{Standing::FirstLogin, PeerLoginThrottle::MaxWait},
                                     {Standing::NotFailed, PeerLoginThrottle::MaxWaitAgain},
                                     {Standing::Failed, PeerLoginThrottle::MaxWaitAfterFailure}};
    for (const Case& c : cases) {
        const int standing = static_cast<int>(c.standing);
        PeerLoginThrottle throttle;
        const std::string guesser = throttlePeer("10.0.0.7");
        failTimes(throttle, guesser, Kst::Console::LoginAttemptsBeforeDelay);
        for (long long i = 0; i < c.reach / Delay; ++i)
            EXPECT_TRUE(throttle.take(guesser, c.standing, ThrottleStart).tried) << standing << " " << i;
        // Half a turn later every turn within reach is still taken.
        const ThrottleClock::time_point later = ThrottleStart + Delay / 2;
        const PeerLoginThrottle::Turn refused = throttle.take(guesser, c.standing, later);
        EXPECT_FALSE(refused.tried) << standing;
        EXPECT_EQ(Delay / 2, refused.wait) << standing;
        // Tried again when it is answered, it finds its turn at the end of its reach.
        const PeerLoginThrottle::Turn again = throttle.take(guesser, c.standing, later + refused.wait);
        EXPECT_TRUE(again.tried) << standing;
        EXPECT_EQ(c.reach, again.wait) << standing;
    }
}

// Connections that keep sending wrong passwords, each as soon as the one before is
// answered, and, once the flood has begun, a login on a new connection: it is tried
// within its reach, and the peer never has more than about one password a second tried.
TEST(PeerLoginThrottleTest, GuessersOnManyConnectionsLeaveATurnForANewConnectionsLogin)
{
    const auto flood = std::chrono::seconds(60);
    for (const auto newcomerAfter : {std::chrono::seconds(2), std::chrono::seconds(30)}) {
        PeerLoginThrottle throttle;
        const std::string peer = throttlePeer("127.0.0.1");
        struct Guesser
        {
            ThrottleClock::time_point answered;
            Standing standing = Standing::FirstLogin;
        };
        std::vector<Guesser> guessers(24, Guesser{ThrottleStart});
        bool newcomerTried = false;
        milliseconds newcomerWait(0);
        unsigned tried = 0;
        for (ThrottleClock::time_point now = ThrottleStart; now < ThrottleStart + flood; now += milliseconds(50)) {
            for (Guesser& guesser : guessers) {
                if (now < guesser.answered)
                    continue;
                // A password tried fails at once; its answer is held until its turn.
                const PeerLoginThrottle::Turn turn = throttle.take(peer, guesser.standing, now);
                if (guesser.standing == Standing::FirstLogin)
                    guesser.standing = Standing::NotFailed;
                if (turn.tried) {
                    throttle.failed(peer, now);
                    guesser.standing = Standing::Failed;
                    ++tried;
                }
                guesser.answered = now + turn.wait;
            }
            if (now == ThrottleStart + newcomerAfter) {
                const PeerLoginThrottle::Turn turn = throttle.take(peer, Standing::FirstLogin, now);
                newcomerTried = turn.tried;
                newcomerWait = turn.wait;
            }
        }
        EXPECT_TRUE(newcomerTried) << newcomerAfter.count();
        EXPECT_LE(newcomerWait, PeerLoginThrottle::MaxWait) << newcomerAfter.count();
        // The free ones, then one a second.
        EXPECT_LE(tried, Kst::Console::LoginAttemptsBeforeDelay + flood / Delay + 1);
        EXPECT_GE(tried, flood / Delay - PeerLoginThrottle::MaxWait / Delay);
    }
}

TEST(PeerLoginThrottleTest, ASuccessGivesBackOnlyTheFailuresOfItsOwnConsole)
{
    PeerLoginThrottle throttle;
    const std::string peer = throttlePeer("10.0.0.7");
    // One console mistypes twice, another guesses three times.
    std::uint64_t count = 0;
    for (int i = 0; i < 2; ++i)
        count = throttle.failed(peer, ThrottleStart);
    failTimes(throttle, peer, 3);
    throttle.succeeded(peer, count, 2);
    EXPECT_EQ(3u, throttle.failures(peer, ThrottleStart));
    EXPECT_GT(throttle.take(peer, Standing::Failed, ThrottleStart).wait, milliseconds(0));
    // A success with nothing of its own counted gives nothing back.
    throttle.succeeded(peer, count, 0);
    EXPECT_EQ(3u, throttle.failures(peer, ThrottleStart));
    // Nor one whose failures were forgotten since: the count now is someone else's.
    const ThrottleClock::time_point later = ThrottleStart + PeerLoginThrottle::ForgetAfter;
    EXPECT_EQ(0u, throttle.failures(peer, later));
    failTimes(throttle, peer, 3, later);
    throttle.succeeded(peer, count, 3);
    EXPECT_EQ(3u, throttle.failures(peer, later));
    // Its own count given back whole, the peer is forgotten.
    std::uint64_t own = 0;
    const std::string mistyper = throttlePeer("10.0.0.8");
    for (int i = 0; i < 4; ++i)
        own = throttle.failed(mistyper, later);
    throttle.succeeded(mistyper, own, 4);
    EXPECT_EQ(0u, throttle.failures(mistyper, later));
    EXPECT_EQ(1u, throttle.size());
}

TEST(PeerLoginThrottleTest, TimeForgetsAPeer)
{
    PeerLoginThrottle throttle;
    const std::string guesser = throttlePeer("10.0.0.7");
    failTimes(throttle, guesser, 5);
    EXPECT_EQ(5u, throttle.failures(guesser, ThrottleStart + PeerLoginThrottle::ForgetAfter - milliseconds(1)));
    EXPECT_EQ(0u, throttle.failures(guesser, ThrottleStart + PeerLoginThrottle::ForgetAfter));
    EXPECT_EQ(0u, throttle.size());
}

// One wrong password from each of more addresses than the table holds: the guesser's
// count stays, and the addresses beyond the bound share one count, which holds them back.
TEST(PeerLoginThrottleTest, AChurnOfMorePeersThanTheTableHoldsKeepsAGuessersCount)
{
    PeerLoginThrottle throttle;
    const std::string guesser = throttlePeer("192.168.7.7");
    failTimes(throttle, guesser, 5);
    const std::size_t churn = PeerLoginThrottle::MaxPeers + 100;
    for (std::size_t i = 0; i < churn; ++i)
        throttle.failed(numberedPeer(i), ThrottleStart + milliseconds(i));
    const ThrottleClock::time_point later = ThrottleStart + milliseconds(churn);
    EXPECT_EQ(5u, throttle.failures(guesser, later));
    EXPECT_GT(throttle.take(guesser, Standing::FirstLogin, later).wait, milliseconds(0));
    EXPECT_LE(throttle.size(), PeerLoginThrottle::MaxPeers + 1);
    // Those that found room keep their own count.
    EXPECT_EQ(1u, throttle.failures(numberedPeer(0), later));
    // The rest, and any new address, share one: over the first failures, it waits its turn.
    const std::size_t sharing = churn - (PeerLoginThrottle::MaxPeers - 1);
    EXPECT_EQ(sharing, throttle.failures(numberedPeer(churn - 1), later));
    EXPECT_EQ(sharing, throttle.failures(numberedPeer(churn + 50), later));
    EXPECT_GT(throttle.take(numberedPeer(churn + 50), Standing::FirstLogin, later).wait, milliseconds(0));
    // The process's own connections never share it: their logins are not held back by the churn.
    const std::string& own = PeerLoginThrottle::OwnProcess;
    EXPECT_EQ(milliseconds(0), throttle.take(own, Standing::FirstLogin, later).wait);
    throttle.failed(own, later);
    EXPECT_EQ(1u, throttle.failures(own, later));
    EXPECT_EQ(sharing, throttle.failures(numberedPeer(churn + 50), later));
    // The guesser goes on; once the others are forgotten, a new address has a count of its own again.
    throttle.failed(guesser, later + std::chrono::minutes(1));
    const ThrottleClock::time_point forgotten = later + PeerLoginThrottle::ForgetAfter;
    EXPECT_EQ(6u, throttle.failures(guesser, forgotten));
    EXPECT_EQ(0u, throttle.failures(numberedPeer(churn + 50), forgotten));
}

} // namespace
