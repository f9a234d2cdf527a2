#pragma once

#include "console/InProcessClients.h"
#include "support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace KstTest {

// A connection as the process makes to a console server of its own: from a loopback
// port bound without sharing, registered before it connects.
inline std::unique_ptr<LoopbackPeer> ownProcessPeer(std::uint16_t port)
{
    return std::make_unique<LoopbackPeer>(port, true, 0, [](int fd) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof local;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
            throw std::runtime_error("bind");
        if (!Kst::InProcessClients::instance().add({boost::asio::ip::address_v4::loopback(), ntohs(local.sin_port)}))
            throw std::runtime_error("register");
    });
}

} // namespace KstTest
