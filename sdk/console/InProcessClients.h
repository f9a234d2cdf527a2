#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <cstddef>
#include <mutex>
#include <vector>

namespace Kst {

// The local endpoints from which this process connects to a console on this machine:
// a console server of the same process knows such a connection as its own (its
// logins count apart from every other peer's, ConsoleManager). The client binds a
// loopback port of its own, exclusively, adds that endpoint before it connects and
// removes it once its socket is unconnected; the server takes it off when it accepts
// the connection. While the client holds the port no other socket can have it, so no
// other process can connect from a registered endpoint. Any thread.
class InProcessClients
{
public:
    // Endpoints held at once; the process has a few connections of its own.
    static constexpr std::size_t MaxEndpoints = 64;

    // The process's own; never destroyed, so a thread that ends late may still use it.
    static InProcessClients& instance();

    InProcessClients() = default;
    InProcessClients(const InProcessClients&) = delete;
    InProcessClients& operator=(const InProcessClients&) = delete;

    // False (nothing added) for an endpoint that is not loopback or has no port, or
    // when MaxEndpoints are held.
    bool add(const boost::asio::ip::tcp::endpoint& local);
    void remove(const boost::asio::ip::tcp::endpoint& local);
    // Whether a connection accepted from that remote endpoint is one of the process's
    // own; a true answer removes the endpoint, so it stands for that one connection.
    bool take(const boost::asio::ip::tcp::endpoint& remote);
    std::size_t size() const;

private:
    mutable std::mutex m_mutex;
    std::vector<boost::asio::ip::tcp::endpoint> m_endpoints;
};

} // namespace Kst
