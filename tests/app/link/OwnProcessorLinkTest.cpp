// The console link to a console on this machine, as to the application's own
// offline processor: its connection is one the process's console servers know as
// their own (another program's password guessing does not keep it out), and a
// link to the own processor that was lost or hangs is made again.

#include "appsupport/EventWait.h"
#include "appsupport/LinkTest.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "console/ConsoleManager.h"
#include "console/InProcessClients.h"
#include "link/OwnEndpoint.h"
#include "net/ThreadedDispatcher.h"
#include "settings/NetworkSettings.h"
#include "support/ConsoleTestNode.h"
#include "support/IoThread.h"
#include "support/LoginFloodPeer.h"
#include "support/ServerArrangement.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

using KstTest::runEvents;
using KstTest::ScriptedConsoleServer;
using KstTest::waitUntil;

// The errno of a bind of another socket, sharing all it can, to the address and port.
int bindError(in_addr_t address, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(address);
    local.sin_port = htons(port);
    const int error = ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

using OwnProcessorLinkTest = KstTest::LinkTest;

// The link's connection goes out from a loopback port it holds alone, registered
// while the connection is being made and released once it ends.
TEST_F(OwnProcessorLinkTest, ALoopbackConnectionComesFromARegisteredPortNoOtherSocketCanBind)
{
    Kst::InProcessClients& clients = Kst::InProcessClients::instance();
    QTcpServer console;
    ASSERT_TRUE(console.listen(QHostAddress::LocalHost, 0));
    connectLink(console.serverPort());
    ASSERT_TRUE(waitUntil([&console] { return console.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> accepted(console.nextPendingConnection());
    const quint16 port = accepted->peerPort();
    EXPECT_EQ(1u, clients.size());
    EXPECT_EQ(EADDRINUSE, bindError(INADDR_LOOPBACK, port));
    EXPECT_EQ(EADDRINUSE, bindError(INADDR_ANY, port));
    EXPECT_TRUE(clients.take({boost::asio::ip::address_v4::loopback(), port}));

    // Made again and closed by the console: the registration ends with the connection.
    connectLink(console.serverPort());
    ASSERT_TRUE(waitUntil([&console] { return console.hasPendingConnections(); }));
    accepted.reset(console.nextPendingConnection());
    EXPECT_EQ(1u, clients.size());
    accepted->abort();
    EXPECT_TRUE(waitUntil([&clients] { return clients.size() == 0; }));

    // Another host: the socket is neither bound nor registered.
    QTcpSocket other;
    OwnEndpoint endpoint;
    EXPECT_FALSE(endpoint.bindAndRegister(other, QStringLiteral("192.0.2.1")));
    EXPECT_EQ(QAbstractSocket::UnconnectedState, other.state());
    EXPECT_EQ(0u, clients.size());
}

// Another program sends wrong passwords, a new connection each, until every turn
// within reach is taken; the link to a console server of this process logs in at once.
TEST_F(OwnProcessorLinkTest, TheLinkLogsInToTheProcesssOwnConsoleWhileAnotherProgramHoldsEveryTurn)
{
    KstTest::ConsoleTestNode node;
    IoThread io;
    Kst::ThreadedDispatcher dispatcher;
    auto server = std::make_unique<Kst::ConsoleManager>(
        io.io, dispatcher, [](Kst::Console& console, std::string& line) { line = console.processCommand(line); },
        node.access(), boost::asio::ip::address_v4::loopback(), 0, true, false);
    server->setUserTable(&node.users);
    {
        KstTest::LoginFloodPeer flood(server->getPort(), NetworkSettings::consoleUser().toStdString(), 24, true);
        ASSERT_TRUE(waitUntil([&flood] { return flood.notTried() > 0; }, 30000));
        QSignalSpy ready(link.get(), &TCPAdaptor::oxaNetReady);
        QSignalSpy refused(link.get(), &TCPAdaptor::incorrectPassword);
        connectLink(server->getPort(), QStringLiteral("127.0.0.1"), NetworkSettings::consoleUser());
        EXPECT_TRUE(waitUntil([&ready] { return !ready.isEmpty(); }, 5000));
        EXPECT_TRUE(refused.isEmpty());
        flood.stop();
        EXPECT_EQ(0, flood.loggedIn());
    }
    ASSERT_TRUE(KstTest::disconnectLink(*link));
    KstTest::onDispatcher(dispatcher, [&server] { server.reset(); });
}

// Asked for again (as the view does when the link to the offline processor is lost
// or hangs), the link closes what it has and connects and logs in anew; only while
// it talks to its own processor, and not after a call-off.
TEST_F(OwnProcessorLinkTest, ALostOrHungLinkToTheOwnProcessorIsMadeAgain)
{
    LinkLimits limits;
    limits.redialMs = 200;
    link = std::make_unique<TCPAdaptor>(limits);
    ScriptedConsoleServer console;
    QSignalSpy ready(link.get(), &TCPAdaptor::oxaNetReady);
    connectLink(console.port());
    ASSERT_TRUE(console.waitForConnections(1));
    ASSERT_TRUE(KstTest::acceptLogin(console));
    ASSERT_TRUE(waitUntil([&ready] { return ready.size() == 1; }));

    // Not the own processor: nothing is made again.
    link->connectAgainLater();
    EXPECT_FALSE(link->isConnectingAgain());
    runEvents(2 * limits.redialMs);
    EXPECT_EQ(1, console.connectionCount());
    EXPECT_TRUE(link->isReady());

    link->setOwnProcessor(true);
    // Hung: the connection still stands, it is closed and made anew.
    link->connectAgainLater();
    EXPECT_TRUE(console.waitForClose(0));
    ASSERT_TRUE(console.waitForConnections(2));
    ASSERT_TRUE(KstTest::acceptLogin(console));
    ASSERT_TRUE(waitUntil([&ready] { return ready.size() == 2; }));

    // Closed by the console.
    QSignalSpy lost(link.get(), &TCPAdaptor::connectionLost);
    console.close();
    ASSERT_TRUE(waitUntil([&lost] { return !lost.isEmpty(); }));
    link->connectAgainLater();
    ASSERT_TRUE(console.waitForConnections(3));
    ASSERT_TRUE(KstTest::acceptLogin(console));
    ASSERT_TRUE(waitUntil([&ready] { return ready.size() == 3; }));

    // Called off meanwhile: it stays away.
    console.close();
    ASSERT_TRUE(waitUntil([&lost] { return lost.size() == 2; }));
    link->connectAgainLater();
    link->doDisconnect();
    runEvents(3 * limits.redialMs);
    EXPECT_EQ(3, console.connectionCount());
    link->connectAgainLater();
    link->setOwnProcessor(false);
    runEvents(3 * limits.redialMs);
    EXPECT_EQ(3, console.connectionCount());
    EXPECT_FALSE(link->isReady());
}

} // namespace
