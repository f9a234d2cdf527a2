#include "console/PeerLoginThrottle.h"

#include "console/Console.h"

#include <algorithm>

namespace Kst {

constexpr std::size_t PeerLoginThrottle::MaxPeers;
constexpr std::chrono::minutes PeerLoginThrottle::ForgetAfter;
constexpr std::chrono::seconds PeerLoginThrottle::MaxWait;

std::string PeerLoginThrottle::peerOf(const boost::asio::ip::address& address)
{
    if (address.is_loopback())
        return "loopback";
    if (address.is_v6()) {
        const boost::asio::ip::address_v6 v6 = address.to_v6();
        if (v6.is_v4_mapped())
            return peerOf(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6));
        const boost::asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
        return std::string("6") + std::string(reinterpret_cast<const char*>(bytes.data()), 8);
    }
    const boost::asio::ip::address_v4::bytes_type bytes = address.to_v4().to_bytes();
    return std::string("4") + std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void PeerLoginThrottle::forgetOld(Clock::time_point now)
{
    while (!m_entries.empty() && now - m_entries.front().lastFailure >= ForgetAfter) {
        m_index.erase(m_entries.front().peer);
        m_entries.pop_front();
    }
}

PeerLoginThrottle::Entries::iterator PeerLoginThrottle::find(const std::string& peer, Clock::time_point now)
{
    forgetOld(now);
    const auto found = m_index.find(peer);
    return found == m_index.end() ? m_entries.end() : found->second;
}

PeerLoginThrottle::Turn PeerLoginThrottle::take(const std::string& peer, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Turn turn;
    const auto entry = find(peer, now);
    if (entry == m_entries.end() || entry->failures < Console::LoginAttemptsBeforeDelay)
        return turn;
    const Clock::time_point end = std::max(now, entry->turnEnd) + Console::LoginDelay;
    if (end - now > MaxWait) {
        // Every turn within reach is taken: answered when the longest wait is over.
        turn.wait = std::chrono::duration_cast<std::chrono::milliseconds>(MaxWait);
        turn.tried = false;
        return turn;
    }
    entry->turnEnd = end;
    turn.wait = std::chrono::ceil<std::chrono::milliseconds>(end - now);
    return turn;
}

void PeerLoginThrottle::failed(const std::string& peer, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entry = find(peer, now);
    if (entry == m_entries.end()) {
        if (m_entries.size() >= MaxPeers) {
            m_index.erase(m_entries.front().peer);
            m_entries.pop_front();
        }
        m_entries.push_back(Entry{peer, 0, now, now});
        entry = std::prev(m_entries.end());
        m_index[peer] = entry;
    } else {
        // The newest failure goes last, so the list stays ordered by it.
        m_entries.splice(m_entries.end(), m_entries, entry);
    }
    ++entry->failures;
    entry->lastFailure = now;
}

void PeerLoginThrottle::succeeded(const std::string& peer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_index.find(peer);
    if (found == m_index.end())
        return;
    m_entries.erase(found->second);
    m_index.erase(found);
}

unsigned PeerLoginThrottle::failures(const std::string& peer, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto entry = find(peer, now);
    return entry == m_entries.end() ? 0 : entry->failures;
}

std::size_t PeerLoginThrottle::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

} // namespace Kst
