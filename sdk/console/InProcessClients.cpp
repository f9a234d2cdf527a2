#include "console/InProcessClients.h"

#include <algorithm>

namespace Kst {

namespace {

// An IPv4 peer of an IPv6 socket is seen as mapped into IPv6.
boost::asio::ip::tcp::endpoint unmapped(const boost::asio::ip::tcp::endpoint& endpoint)
{
    const boost::asio::ip::address address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return {boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6()), endpoint.port()};
    return endpoint;
}

} // namespace

constexpr std::size_t InProcessClients::MaxEndpoints;

InProcessClients& InProcessClients::instance()
{
    static InProcessClients* const clients = new InProcessClients();
    return *clients;
}

bool InProcessClients::add(const boost::asio::ip::tcp::endpoint& endpoint)
{
    const boost::asio::ip::tcp::endpoint local = unmapped(endpoint);
    if (!local.address().is_loopback() || local.port() == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Looked up before the size check, so a repeated add succeeds even when the list is full. The
    // endpoint is held once, and one take() uses it up.
    if (std::find(m_endpoints.begin(), m_endpoints.end(), local) != m_endpoints.end())
        return true;
    if (m_endpoints.size() >= MaxEndpoints)
        return false;
    m_endpoints.push_back(local);
    return true;
}

void InProcessClients::remove(const boost::asio::ip::tcp::endpoint& local)
{
    // Does nothing when the server has already taken the endpoint.
    take(local);
}

bool InProcessClients::take(const boost::asio::ip::tcp::endpoint& remote)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = std::find(m_endpoints.begin(), m_endpoints.end(), unmapped(remote));
    if (found == m_endpoints.end())
        return false;
    m_endpoints.erase(found);
    return true;
}

std::size_t InProcessClients::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_endpoints.size();
}

} // namespace Kst
