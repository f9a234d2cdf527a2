#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QtGlobal>

#include <random>

namespace KstTest {

// A loopback port for a server the test starts later. It is picked below the kernel's
// ephemeral range (32768 and up), so no outgoing connection of another process can take
// it between this probe and the server's own bind.
inline quint16 unusedPort()
{
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(20000, 32767);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<quint16>(pick(generator));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace KstTest
