#pragma once

#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Kst {

// Failed logins counted per peer across all its connections (and datagrams). Once a
// peer has failed LoginAttemptsBeforeDelay times, its logins take turns: each is
// answered one LoginDelay after the one before, however many connections the peer
// uses at once, so a peer tries at most one password a LoginDelay. A login that would
// wait longer than its bound is answered as refused without its password being tried,
// once a new try would find its turn within the bound. The bound is the login's
// standing: a connection's first login may wait up to MaxWait, a later one of a
// connection none of whose logins has failed MaxWaitAgain, one of a connection whose
// logins failed (and a datagram's) MaxWaitAfterFailure. Connections that keep guessing
// so fill the turns no further than that, and a new connection's login still finds one.
// A success gives back only the failures its own console counted, so it gives the
// peer's other connections no new tries. The table holds at most MaxPeers peers and
// forgets one ForgetAfter after its last failure; new peers beyond the bound share one
// count, so no peer held is forgotten for them (the process's own connections never
// share it). Any thread.
class PeerLoginThrottle
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t MaxPeers = 4096;
    static constexpr std::chrono::minutes ForgetAfter{15};
    static constexpr std::chrono::seconds MaxWait{5};
    static constexpr std::chrono::seconds MaxWaitAgain{3};
    static constexpr std::chrono::seconds MaxWaitAfterFailure{2};

    // Where a login stands (see above).
    enum class Standing
    {
        FirstLogin,
        NotFailed,
        // A login of the same console failed since its last success, or the console
        // has no connection of its own (a datagram's).
        Failed
    };

    // What a login of the peer has to do.
    struct Turn
    {
        // How long its answer is held back.
        std::chrono::milliseconds wait{0};
        // False: it is refused without its password being tried.
        bool tried = true;
    };

    // The peer an address stands for: every loopback address is this machine, and an
    // IPv6 peer owns its whole /64, so a peer cannot start afresh by changing address.
    static std::string peerOf(const boost::asio::ip::address& address);
    // The peer of the connections this process makes to its own server (InProcessClients),
    // apart from every other program on this machine: a key no address gives, held on
    // its own even when the table is full.
    static const std::string OwnProcess;

    // A login of the peer is about to be tried; reserves its turn.
    Turn take(const std::string& peer, Standing standing, Clock::time_point now = Clock::now());
    // A tried login failed. The count it went to: a console keeps it with the number
    // of its own failures there, for succeeded().
    std::uint64_t failed(const std::string& peer, Clock::time_point now = Clock::now());
    // A login succeeded on a console that had counted that many failures in that count.
    void succeeded(const std::string& peer, std::uint64_t count, unsigned ownFailures);

    // Failures counted for the peer (or the count it shares), and counts held.
    unsigned failures(const std::string& peer, Clock::time_point now = Clock::now());
    std::size_t size() const;

private:
    // The longest a login of that standing waits for its turn.
    static Clock::duration reachOf(Standing standing);

    struct Entry
    {
        std::string peer;
        // Tells this count from a later one of the same peer.
        std::uint64_t serial = 0;
        unsigned failures = 0;
        Clock::time_point lastFailure;
        // When the last turn handed out ends.
        Clock::time_point turnEnd;
    };
    using Entries = std::list<Entry>;

    // With the mutex held: drops the counts whose last failure is too old.
    void forgetOld(Clock::time_point now);
    // The count of the peer: its own, or the shared one when the table is full; none
    // (end) when it has none yet, unless make.
    Entries::iterator countOf(const std::string& peer, Clock::time_point now, bool make);

    mutable std::mutex m_mutex;
    // Oldest last failure first.
    Entries m_entries;
    std::unordered_map<std::string, Entries::iterator> m_index;
    std::uint64_t m_lastSerial = 0;
};

} // namespace Kst
