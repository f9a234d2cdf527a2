#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <optional>

class QAbstractSocket;
class QString;

// Makes a socket's connection to a console on this machine one that a console
// server of this process knows as its own (Kst::InProcessClients): the socket is
// bound to a loopback port of its own, not shared, and that endpoint is registered
// until release(). Used on the socket's thread.
class OwnEndpoint
{
public:
    OwnEndpoint() = default;
    ~OwnEndpoint();
    OwnEndpoint(const OwnEndpoint&) = delete;
    OwnEndpoint& operator=(const OwnEndpoint&) = delete;

    // Before connectToHost of the unconnected socket: when the host is a loopback
    // address, binds the socket and registers its endpoint. False (the socket connects
    // as any other) for another host, or when the bind or the registration fails.
    bool bindAndRegister(QAbstractSocket& socket, const QString& host);
    // The registration ends; call it once the socket is unconnected (or before it closes).
    void release();
    bool isRegistered() const { return m_endpoint.has_value(); }

private:
    std::optional<boost::asio::ip::tcp::endpoint> m_endpoint;
};
