/*
 * Paces logins by a count of failures per peer. A login first gets its turn from take(); its
 * result then goes to failed(), which returns the count's serial, or to succeeded(), which needs
 * that serial back. The counts live in a list ordered by last failure, with an index of iterators
 * into it, and both change together under one mutex.
 */
#include "console/PeerLoginThrottle.h"

#include "console/Console.h"

#include <algorithm>

namespace Kst {

constexpr std::size_t PeerLoginThrottle::MaxPeers;
constexpr std::chrono::minutes PeerLoginThrottle::ForgetAfter;
constexpr std::chrono::seconds PeerLoginThrottle::MaxWait;
constexpr std::chrono::seconds PeerLoginThrottle::MaxWaitAgain;
constexpr std::chrono::seconds PeerLoginThrottle::MaxWaitAfterFailure;
const std::string PeerLoginThrottle::OwnProcess = "process";

std::string PeerLoginThrottle::peerOf(const boost::asio::ip::address& address)
{
    if (address.is_loopback())
        return "loopback";
    if (address.is_v6()) {
        const boost::asio::ip::address_v6 v6 = address.to_v6();
        // Mapped addresses must not reach the /64 key below: they all share the same first 8
        // bytes, so all IPv4 peers seen that way would fall into one count.
        if (v6.is_v4_mapped())
            return peerOf(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6));
        const boost::asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
        // The leading digit keeps IPv6 and IPv4 keys apart. The length is passed because the raw
        // bytes may contain zeros.
        return std::string("6") + std::string(reinterpret_cast<const char*>(bytes.data()), 8);
    }
    const boost::asio::ip::address_v4::bytes_type bytes = address.to_v4().to_bytes();
    return std::string("4") + std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

PeerLoginThrottle::Clock::duration PeerLoginThrottle::reachOf(Standing standing)
{
    switch (standing) {
    case Standing::FirstLogin:
        return MaxWait;
    case Standing::NotFailed:
        return MaxWaitAgain;
    case Standing::Failed:
        break;
    }
    return MaxWaitAfterFailure;
}

void PeerLoginThrottle::forgetOld(Clock::time_point now)
{
    // The front has the oldest failure, so the loop can stop at the first count that is still
    // young enough.
    while (!m_entries.empty() && now - m_entries.front().lastFailure >= ForgetAfter) {
        m_index.erase(m_entries.front().peer);
        m_entries.pop_front();
    }
}

PeerLoginThrottle::Entries::iterator PeerLoginThrottle::countOf(const std::string& peer, Clock::time_point now,
                                                                bool make)
{
    forgetOld(now);
    auto found = m_index.find(peer);
    if (found != m_index.end())
        return found->second;
    // The count that new peers share once the table is full has a key no address gives.
    const std::size_t peersHeld = m_index.size() - m_index.count(std::string());
    // With 4096 peers held, a new address gets the shared key, while a peer already held was found
    // above and OwnProcess still gets an entry of its own.
    const std::string key = peersHeld >= MaxPeers && peer != OwnProcess ? std::string() : peer;
    found = m_index.find(key);
    if (found != m_index.end())
        return found->second;
    if (!make)
        return m_entries.end();
    m_entries.push_back(Entry{key, ++m_lastSerial, 0, now, now});
    const auto entry = std::prev(m_entries.end());
    m_index[key] = entry;
    return entry;
}

PeerLoginThrottle::Turn PeerLoginThrottle::take(const std::string& peer, Standing standing, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Turn turn;
    const auto entry = countOf(peer, now, false);
    // With no count, or one still below the limit, the default turn stands: no wait, and the
    // password is tried.
    if (entry == m_entries.end() || entry->failures < Console::LoginAttemptsBeforeDelay)
        return turn;
    const Clock::duration reach = reachOf(standing);
    // If LoginDelay were 1 s and the last turn ended 4 s from now, end would be 5 s away. A first
    // login, with a reach of 5 s, takes that turn and waits 5 s. One after a failure, with a reach
    // of 2 s, is refused after 3 s and leaves turnEnd as it was.
    const Clock::time_point end = std::max(now, entry->turnEnd) + Console::LoginDelay;
    if (end - now > reach) {
        // Answered when a new try would find its turn within reach.
        turn.wait = std::chrono::ceil<std::chrono::milliseconds>(end - now - reach);
        turn.tried = false;
        return turn;
    }
    entry->turnEnd = end;
    turn.wait = std::chrono::ceil<std::chrono::milliseconds>(end - now);
    return turn;
}

std::uint64_t PeerLoginThrottle::failed(const std::string& peer, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The splice moves the node without invalidating its iterator, so m_index needs no update.
    const auto entry = countOf(peer, now, true);
    // The newest failure goes last, so the list stays ordered by it.
    m_entries.splice(m_entries.end(), m_entries, entry);
    ++entry->failures;
    entry->lastFailure = now;
    return entry->serial;
}

void PeerLoginThrottle::succeeded(const std::string& peer, std::uint64_t count, unsigned ownFailures)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (ownFailures == 0)
        return;
    // The failures went either to the peer's own count or to the shared one, and the serial tells
    // which. A count that was forgotten and made anew has another serial and is left alone.
    for (const std::string& key : {peer, std::string()}) {
        const auto found = m_index.find(key);
        if (found == m_index.end() || found->second->serial != count)
            continue;
        Entry& entry = *found->second;
        // The smaller number is taken so the unsigned count cannot wrap: 2 held and 5 given back
        // leaves 0.
        entry.failures -= std::min(entry.failures, ownFailures);
        if (entry.failures == 0) {
            // The list node goes first, since found holds its iterator and is invalid once erased
            // from the index.
            m_entries.erase(found->second);
            m_index.erase(found);
        }
        return;
    }
}

unsigned PeerLoginThrottle::failures(const std::string& peer, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Looking up also drops expired counts, so this may change the table.
    const auto entry = countOf(peer, now, false);
    return entry == m_entries.end() ? 0 : entry->failures;
}

std::size_t PeerLoginThrottle::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Includes the shared count, and expired ones that no lookup has dropped yet.
    return m_entries.size();
}

} // namespace Kst
