#pragma once

#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Kst {

// Failed logins counted per peer across all its connections (and datagrams). Once a
// peer has failed LoginAttemptsBeforeDelay times, its logins take turns: each is
// answered one LoginDelay after the one before, however many connections the peer
// uses at once. A login that would wait longer than MaxWait is answered as refused
// without its password being tried, so a peer tries at most one password a
// LoginDelay. A success forgets the peer. The table holds at most MaxPeers peers and
// forgets one ForgetAfter after its last failure; when full, the peer whose last
// failure is oldest goes first. Any thread.
class PeerLoginThrottle
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t MaxPeers = 4096;
    static constexpr std::chrono::minutes ForgetAfter{15};
    static constexpr std::chrono::seconds MaxWait{10};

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

    // A login of the peer is about to be tried; reserves its turn.
    Turn take(const std::string& peer, Clock::time_point now = Clock::now());
    void failed(const std::string& peer, Clock::time_point now = Clock::now());
    void succeeded(const std::string& peer);

    // Failures counted for the peer, and peers held.
    unsigned failures(const std::string& peer, Clock::time_point now = Clock::now());
    std::size_t size() const;

private:
    struct Entry
    {
        std::string peer;
        unsigned failures = 0;
        Clock::time_point lastFailure;
        // When the last turn handed out ends.
        Clock::time_point turnEnd;
    };
    using Entries = std::list<Entry>;

    // With the mutex held: drops the peers whose last failure is too old.
    void forgetOld(Clock::time_point now);
    Entries::iterator find(const std::string& peer, Clock::time_point now);

    mutable std::mutex m_mutex;
    // Oldest last failure first.
    Entries m_entries;
    std::unordered_map<std::string, Entries::iterator> m_index;
};

} // namespace Kst
