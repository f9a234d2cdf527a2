// The built application as a process on the test's display, in a home of its
// own, with discovery aimed at 127.0.0.1: it starts, opens on the offline
// processor, holds only loopback sockets (so its datagrams cannot leave this
// machine), turns a second instance away, and ends with 0 on SIGTERM as on a
// close of its window, storing the offline processor's state.

#include "StoredOfflinePreset.h"
#include "appsupport/ClientProcess.h"
#include "appsupport/ClientProcessTest.h"
#include "appsupport/EventWait.h"
#include "startup/ClientStartup.h"
#include "support/LoopbackPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using KstTest::waitUntil;

struct HeldSocket
{
    QString protocol;
    QString localAddress;
};

// The IP sockets a process holds, with their local addresses as the kernel
// lists them (hex, as in /proc/net/tcp).
std::vector<HeldSocket> heldSockets(qint64 pid)
{
    QSet<QString> inodes;
    const QString fdFolder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fdFolder).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fdFolder + "/" + fd);
        if (target.startsWith(QLatin1String("/proc/")) || target.isEmpty()) {
            const QByteArray link = QFile::encodeName(fdFolder + "/" + fd);
            char buffer[128] = {};
            const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer - 1);
            const QString text = QString::fromLatin1(buffer, length > 0 ? int(length) : 0);
            if (text.startsWith(QLatin1String("socket:[")))
                inodes.insert(text.mid(8, text.size() - 9));
        }
    }
    std::vector<HeldSocket> sockets;
    for (const char* protocol : {"tcp", "tcp6", "udp", "udp6"}) {
        QFile table(QStringLiteral("/proc/%1/net/%2").arg(pid).arg(QLatin1String(protocol)));
        if (!table.open(QIODevice::ReadOnly))
            continue;
        table.readLine();
        while (!table.atEnd()) {
            const QStringList fields = QString::fromLatin1(table.readLine()).simplified().split(' ');
            if (fields.size() > 9 && inodes.contains(fields.at(9)))
                sockets.push_back({QLatin1String(protocol), fields.at(1).section(':', 0, 0)});
        }
    }
    return sockets;
}

bool isLoopback(const HeldSocket& socket)
{
    // 127.0.0.0/8 in the kernel's byte order, ::1, or 127/8 mapped into IPv6.
    if (socket.protocol.endsWith('6'))
        return socket.localAddress == QLatin1String("00000000000000000000000001000000") ||
               (socket.localAddress.startsWith(QLatin1String("0000000000000000FFFF0000")) &&
                socket.localAddress.endsWith(QLatin1String("7F")));
    return socket.localAddress.endsWith(QLatin1String("7F"));
}

// The socket listing itself, on this process's own sockets.
TEST(HeldSocketsTest, ListsTheProcessesSocketsWithTheirLocalAddresses)
{
    QTcpServer loopback;
    ASSERT_TRUE(loopback.listen(QHostAddress::LocalHost, 0));
    QUdpSocket everywhere;
    ASSERT_TRUE(everywhere.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    int loopbackSeen = 0;
    int otherSeen = 0;
    for (const HeldSocket& socket : heldSockets(QCoreApplication::applicationPid()))
        (isLoopback(socket) ? loopbackSeen : otherSeen) += 1;
    EXPECT_GE(loopbackSeen, 1);
    EXPECT_GE(otherSeen, 1);
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Asks the process's top-level window to close, as a window manager does when
// the user closes it (WM_DELETE_WINDOW); false when the process shows no window.
bool closeWindowOf(qint64 pid)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t pidAtom = internAtom(connection, "_NET_WM_PID");
    const xcb_atom_t protocols = internAtom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
    bool sent = false;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    const xcb_window_t* children = tree ? xcb_query_tree_children(tree) : nullptr;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && !sent; ++i) {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours = property && xcb_get_property_value_length(property) == 4
                          && *static_cast<const std::uint32_t*>(xcb_get_property_value(property)) == pid;
        std::free(property);
        if (!ours)
            continue;
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = children[i];
        message.type = protocols;
        message.data.data32[0] = deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, children[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        sent = true;
    }
    std::free(tree);
    // A round trip: the server has taken the message before this connection goes.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return sent;
}

class ProcessSmokeTest : public KstTest::ClientProcessTest
{
protected:
    void launch(QProcess& process)
    {
        KstTest::startClientProcess(process, sandbox, QStringLiteral(MORAVEX_CLIENT), QStringLiteral("xcb"));
    }

    // Ends the application as a logout does; whether it ended with 0 and let go of its lock.
    void endWithSigterm()
    {
        ::kill(pid_t(application.processId()), SIGTERM);
        ASSERT_TRUE(application.waitForFinished(60000));
        EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(application.exitCode(), 0) << application.readAllStandardError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(sandbox.tempFolder() + "/" + ClientStartup::LockFileName));
        EXPECT_TRUE(log().contains("Signal 15 received: the application closes.")) << log().toStdString();
    }
};

// How the operator ends the application: a logout (SIGTERM) or a close of its window.
enum class Ending { Sigterm, WindowClose };

class OfflineProcessorSmokeTest : public ProcessSmokeTest, public ::testing::WithParamInterface<Ending>
{
};

TEST_P(OfflineProcessorSmokeTest, OpensOnTheOfflineProcessorWhoseStateTheEndStores)
{
    launch(application);
    ASSERT_TRUE(application.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([this] { return log().contains("Entering state: HomeScreen"); }, 120000))
        << log().toStdString() << application.readAllStandardError().toStdString();
    EXPECT_TRUE(log().contains("QT PLATFORM NAME = xcb"));
    EXPECT_TRUE(QFileInfo::exists(sandbox.tempFolder() + "/" + ClientStartup::LockFileName));

    // A second console on the offline processor, as an operator's tool would log in.
    std::unique_ptr<KstTest::LoopbackPeer> console = login();
    console->send(R"(get "\\Node\AT\Software_Version")"
                  "\r\n");
    EXPECT_NE(console->readLine().find("\"2.0.2.0\""), std::string::npos);
    console->send(R"(set "\\Preset\CrossoverIIR1\SV\Band_1_Gain" "-3.5dB")"
                  "\r\n");
    EXPECT_EQ(console->readLine().rfind("setr ", 0), 0u);

    // The model's console and every other socket of the process is on loopback.
    const std::vector<HeldSocket> sockets = heldSockets(application.processId());
    EXPECT_GE(sockets.size(), 2u);
    for (const HeldSocket& socket : sockets)
        EXPECT_TRUE(isLoopback(socket)) << socket.protocol.toStdString() << " " << socket.localAddress.toStdString();

    // One instance at a time: a second start leaves at once, the first goes on.
    QProcess second;
    launch(second);
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(application.state(), QProcess::Running);

    if (GetParam() == Ending::Sigterm) {
        endWithSigterm();
    } else {
        ASSERT_TRUE(closeWindowOf(application.processId()));
        ASSERT_TRUE(application.waitForFinished(60000));
        EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(application.exitCode(), 0) << application.readAllStandardError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(sandbox.tempFolder() + "/" + ClientStartup::LockFileName));
        EXPECT_FALSE(log().contains("received: the application closes.")) << log().toStdString();
    }
    EXPECT_EQ(KstTest::storedOfflinePresetValue(sandbox, "CrossoverIIR1", "Band_1_Gain"), QStringLiteral("-3.5dB"));
}

INSTANTIATE_TEST_SUITE_P(Endings, OfflineProcessorSmokeTest, ::testing::Values(Ending::Sigterm, Ending::WindowClose),
                         [](const auto& info) { return info.param == Ending::Sigterm ? "Sigterm" : "WindowClose"; });

} // namespace
