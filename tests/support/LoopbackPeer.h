#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace KstTest {

// A blocking loopback peer with a receive time-out, so a server that never answers
// fails the test instead of hanging it.
class LoopbackPeer
{
public:
    static constexpr int TimeoutMs = 10000;

    // TCP when stream is true, else UDP (bound to an ephemeral loopback port). A
    // receive buffer other than 0 is set before connecting: a peer that reads nothing
    // then holds little in its kernel. beforeConnect is given the socket before it connects.
    explicit LoopbackPeer(std::uint16_t port, bool stream = true, int receiveBuffer = 0,
                          const std::function<void(int fd)>& beforeConnect = {})
        : m_fd(::socket(AF_INET, stream ? SOCK_STREAM : SOCK_DGRAM, 0))
    {
        if (m_fd < 0)
            throw std::runtime_error("socket");
        setTimeout(TimeoutMs);
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        m_address.sin_family = AF_INET;
        m_address.sin_port = htons(port);
        m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (stream) {
            const int on = 1;
            ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            if (beforeConnect)
                beforeConnect(m_fd);
            if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address) != 0)
                throw std::runtime_error("connect");
        }
    }
    ~LoopbackPeer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    void setTimeout(int milliseconds)
    {
        timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }

    void send(const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                throw std::runtime_error("send");
            sent += static_cast<std::size_t>(n);
        }
    }
    void sendDatagram(const std::string& bytes)
    {
        ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&m_address), sizeof m_address);
    }
    // One datagram; false on time-out.
    bool receiveDatagram(std::string& bytes)
    {
        char buffer[65536];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n < 0)
            return false;
        bytes.assign(buffer, static_cast<std::size_t>(n));
        return true;
    }

    // Exactly count bytes; fewer when the connection ends or times out first.
    std::string read(std::size_t count)
    {
        while (m_pending.size() < count && fill()) {}
        return take(std::min(count, m_pending.size()));
    }
    // Everything up to and including the marker; what arrived when it does not come.
    std::string readUntil(const std::string& marker)
    {
        std::size_t from = 0;
        std::size_t found;
        // Each byte is searched once, so a line of megabytes costs no more than its length.
        while ((found = m_pending.find(marker, from)) == std::string::npos) {
            from = m_pending.size() < marker.size() ? 0 : m_pending.size() - marker.size() + 1;
            if (!fill())
                break;
        }
        return take(found == std::string::npos ? m_pending.size() : found + marker.size());
    }
    std::string readLine() { return readUntil("\n"); }
    // True when the server closes the connection (after any bytes still on their way).
    bool closedByServer()
    {
        while (fill()) {}
        return m_ended;
    }

    int fd() const { return m_fd; }

private:
    bool fill()
    {
        char buffer[65536];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_pending.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        // 0: orderly end; an error other than the time-out: reset.
        m_ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        return false;
    }
    std::string take(std::size_t count)
    {
        std::string taken = m_pending.substr(0, count);
        m_pending.erase(0, count);
        return taken;
    }

    int m_fd;
    sockaddr_in m_address{};
    std::string m_pending;
    bool m_ended = false;
};

} // namespace KstTest
