// The console link against a scripted console: what a real console never
// does (silence, lines cut anywhere, malformed lines), and what the link
// itself must hold back.

#include "appsupport/EventWait.h"
#include "appsupport/LinkTest.h"
#include "appsupport/MessageRecorder.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "console/Console.h"
#include "link/RequestLine.h"
#include "settings/NetworkSettings.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <utility>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

using KstTest::runEvents;
using KstTest::ScriptedConsoleServer;
using KstTest::waitUntil;

// Plays the console's side of the connection by hand, so that the tests decide when the greeting,
// the replies and the ends of lines arrive. A test connects the link to a ScriptedConsoleServer,
// sends bytes and watches the link's signals, its state and the lines that reach the server. Where
// limits matter, the test replaces the fixture's link with one built from a LinkLimits before it
// attaches spies or connects. FullQueueListener keeps a connection pending, so that requests can
// be made before it is established, and its socket then passes to a scripted server.
LinkLimits timeOutAfter(int milliseconds)
{
    LinkLimits limits;
    limits.connectTimeoutMs = milliseconds;
    return limits;
}

// A loopback listener whose accept queue is full, so that a connection to it
// stays in progress (its opening segment is dropped) until release() empties
// the queue; the client's retry then connects.
class FullQueueListener
{
public:
    FullQueueListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port lets bind pick a free one, which getsockname then reads back into the
        // same structure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The calls run in this order and stop at the first failure. The constructor then returns
        // with full() still false, and the tests skip.
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // How many connections the kernel admits with a backlog of 0 is its own affair, so fillers
        // are added, up to 16, until one finds no room.
        for (int i = 0; i < 16 && !m_full; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (filler < 0)
                break;
            // The non-blocking connect returns at once. A result of 0 means the connection was
            // admitted, and its socket is kept open to hold the place; EINPROGRESS means it is
            // still waiting.
            if (::connect(filler, reinterpret_cast<sockaddr*>(&address), length) != 0 && errno == EINPROGRESS) {
                // This one waits in vain: the queue is full.
                m_full = true;
                ::close(filler);
            } else {
                m_fillers.push_back(filler);
            }
        }
    }
    ~FullQueueListener()
    {
        release();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    // Must be checked before the port is used: when false, a connection might complete at once and
    // nothing would be tested as pending.
    bool full() const { return m_full; }
    quint16 port() const { return m_port; }
    // Empties the queue and hands the listening socket over.
    int release()
    {
        // Each admitted filler takes one place in the queue, so one accept for each makes room for
        // the connection that is waiting.
        for (const int filler : m_fillers) {
            const int accepted = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK);
            if (accepted >= 0)
                ::close(accepted);
            ::close(filler);
        }
        // The destructor calls release() again, and with the list empty that second call accepts
        // and closes nothing.
        m_fillers.clear();
        // The caller now owns the descriptor. The -1 left behind keeps the destructor from closing
        // a socket that a scripted server is using.
        return std::exchange(m_listener, -1);
    }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    bool m_full = false;
    std::vector<int> m_fillers;
};

// The connection that received the lines; -1 when none did in time. A
// filler's late retry may arrive too: the link's connection is the one that speaks.
int connectionThatSpoke(const ScriptedConsoleServer& console, int lines)
{
    int spoken = -1;
    waitUntil([&console, &spoken, lines] {
        // The connections are gone through afresh on each poll, as new ones may have been accepted
        // since. The first with enough lines wins.
        for (int i = 0; i < console.connectionCount() && spoken < 0; ++i) {
            // Only lines not yet taken are counted, so this has to be called before waitForLine
            // reads from the connection.
            if (console.pending(i).count('\n') >= lines)
                spoken = i;
        }
        return spoken >= 0;
    });
    return spoken;
}

class TCPAdaptorScriptedTest : public KstTest::LinkTest
{
protected:
    // Connects the link to the server and waits for the connection.
    void connectToServer()
    {
        connectLink(server.port(), QStringLiteral("127.0.0.1"), QStringLiteral("right"));
        // An ASSERT in a helper returns from the helper only; the calling test runs on after the
        // failure is recorded.
        ASSERT_TRUE(server.waitForConnections());
        // The server can see the connection before the link does, so both sides are waited for.
        ASSERT_TRUE(waitUntil([this] { return link->isConnected(); }));
    }
    QList<DataFromDevice> records() const
    {
        // Decodes the fixture's own spy in order of arrival, so it is of use only in tests that
        // keep the fixture's link.
        QList<DataFromDevice> list;
        for (const QList<QVariant>& arguments : data)
            list.append(arguments.at(0).value<DataFromDevice>());
        return list;
    }

    ScriptedConsoleServer server;
    // Tied to the link that exists when the fixture is built. A test that puts another TCPAdaptor
    // into link needs a spy of its own for the records.
    QSignalSpy data{link.get(), &TCPAdaptor::dataAvailable};
};

TEST_F(TCPAdaptorScriptedTest, WithoutAGreetingOnlyTheTimeOutIsReported)
{
    link = std::make_unique<TCPAdaptor>(timeOutAfter(200));
    QSignalSpy timeOut(link.get(), &TCPAdaptor::timeOutError);
    QSignalSpy lost(link.get(), &TCPAdaptor::connectionLost);
    QSignalSpy errors(link.get(), &TCPAdaptor::error);
    QSignalSpy gone(link.get(), &TCPAdaptor::disconnected);
    QSignalSpy ready(link.get(), &TCPAdaptor::oxaNetReady);
    connectToServer();
    ASSERT_TRUE(waitUntil([&timeOut] { return !timeOut.isEmpty(); }));
    // Longer than the 200 ms limit, so a timer that fired a second time would show in the count.
    runEvents(300);
    EXPECT_EQ(timeOut.size(), 1);
    EXPECT_TRUE(lost.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(gone.isEmpty());
    EXPECT_TRUE(ready.isEmpty());
    // The time-out is a report and no more: the connection stays open on both sides, and without a
    // greeting no login line was sent.
    EXPECT_TRUE(link->isConnected());
    EXPECT_FALSE(server.isClosed());
    EXPECT_TRUE(server.pending().isEmpty());
}

TEST_F(TCPAdaptorScriptedTest, ACallOffBeforeTheGreetingEndsTheAttemptWithoutATimeOut)
{
    // A time-out far off: the call-off, not the timer, ends the attempt.
    link = std::make_unique<TCPAdaptor>(timeOutAfter(60000));
    EXPECT_FALSE(link->isConnecting());
    connectToServer();
    // The socket is connected by now, yet the attempt still counts as under way, because the
    // greeting has not come.
    EXPECT_TRUE(link->isConnecting());
    link->doDisconnect();
    // Checked without running events: the attempt is over as soon as doDisconnect() returns, while
    // the closing of the socket has to be waited for.
    EXPECT_FALSE(link->isConnecting());
    ASSERT_TRUE(waitUntil([this] { return !link->isConnected(); }));
    EXPECT_TRUE(waitUntil([this] { return server.isClosed(); }));
    EXPECT_FALSE(link->isReady());
}

TEST_F(TCPAdaptorScriptedTest, TheGreetingStopsTheTimerAndBringsTheLoginLine)
{
    // Long enough for a loaded machine to greet in time, short enough to wait out.
    constexpr int TimeOutMs = 1500;
    link = std::make_unique<TCPAdaptor>(timeOutAfter(TimeOutMs));
    QSignalSpy timeOut(link.get(), &TCPAdaptor::timeOutError);
    QSignalSpy refused(link.get(), &TCPAdaptor::incorrectPassword);
    QSignalSpy ready(link.get(), &TCPAdaptor::oxaNetReady);
    QElapsedTimer sinceConnect;
    // Started before the link connects, so the time measured is never less than the time the
    // link's own timer has run.
    sinceConnect.start();
    connectToServer();
    server.greet();
    QByteArray line;
    ASSERT_TRUE(server.waitForLine(line));
    // Below 1500 ms the line surely came before the timer could fire. Above it a time-out could be
    // genuine, and the checks that follow would prove nothing.
    if (sinceConnect.elapsed() >= TimeOutMs)
        GTEST_SKIP() << "the machine took too long to greet for the timer to tell";
    EXPECT_EQ(line, "connect " + NetworkSettings::consoleUser().toUtf8() + " \"right\"");
    // A refusal that ends right after the user name means that the password was tried and found
    // wrong.
    server.send("error could not connect as " + NetworkSettings::consoleUser().toUtf8() + "\r\n");
    ASSERT_TRUE(waitUntil([&refused] { return !refused.isEmpty(); }));
    // Waits out what is left of the limit and 200 ms more. If 100 ms have passed, that is 1400 +
    // 200 = 1600 ms, by which time a timer still running would have fired.
    runEvents(static_cast<int>(TimeOutMs - sinceConnect.elapsed()) + 200);
    EXPECT_TRUE(timeOut.isEmpty());
    EXPECT_TRUE(ready.isEmpty());
    EXPECT_FALSE(link->isReady());
    EXPECT_TRUE(link->isConnected());
}

// A refusal that did not try the password is no wrong password: the link sends the
// login again, no sooner than its retry time after the one before, until it is tried;
// a call-off ends the retries.
TEST_F(TCPAdaptorScriptedTest, ALoginRefusedWithoutTryingGoesAgainAndIsNeverAWrongPassword)
{
    LinkLimits limits;
    // With 300 ms the least gap accepted between logins below is 300 * 19 / 20 = 285 ms.
    limits.loginRetryMs = 300;
    link = std::make_unique<TCPAdaptor>(limits);
    QSignalSpy refused(link.get(), &TCPAdaptor::incorrectPassword);
    QSignalSpy ready(link.get(), &TCPAdaptor::oxaNetReady);
    const QByteArray user = NetworkSettings::consoleUser().toUtf8();
    const QByteArray login = "connect " + user + " \"right\"";
    // The same text as a wrong password brings, with LoginNotTried added after the user name; the
    // link has to tell the two apart by that ending.
    const QByteArray notTried =
        "error could not connect as " + user
        + QByteArray(Kst::Console::LoginNotTried.data(), static_cast<int>(Kst::Console::LoginNotTried.size())) + "\r\n";
    connectToServer();
    server.greet();
    QByteArray line;
    ASSERT_TRUE(server.waitForLine(line));
    EXPECT_EQ(line, login);
    // Two rounds, because a refusal of the repeated login must lead to a further one as well.
    for (int refusal = 0; refusal < 2; ++refusal) {
        QElapsedTimer sinceLogin;
        sinceLogin.start();
        server.send(notTried);
        ASSERT_TRUE(server.waitForLine(line)) << refusal;
        EXPECT_EQ(line, login);
        // A coarse timer may fire up to a twentieth early.
        EXPECT_GE(sinceLogin.elapsed(), limits.loginRetryMs * 19 / 20) << refusal;
    }
    server.send("connect logged in as " + user + "\r\n");
    ASSERT_TRUE(waitUntil([&ready] { return !ready.isEmpty(); }));
    EXPECT_TRUE(refused.isEmpty());

    connectLink(server.port(), QStringLiteral("127.0.0.1"), QStringLiteral("right"));
    // The server counts the connections it has had in all, so the second attempt is awaited as
    // number 2.
    ASSERT_TRUE(server.waitForConnections(2));
    server.greet();
    ASSERT_TRUE(server.waitForLine(line));
    server.send(notTried);
    // Long enough for the refusal to arrive, but well short of the 300 ms retry time, so the
    // call-off finds the retry still to come.
    runEvents(50);
    link->doDisconnect();
    ASSERT_TRUE(server.waitForClose());
    // 400 ms, more than a full retry time, so a login that outlived the call-off would have
    // reached the server.
    runEvents(limits.loginRetryMs + 100);
    EXPECT_TRUE(server.pending().isEmpty());
    EXPECT_TRUE(refused.isEmpty());
}

TEST_F(TCPAdaptorScriptedTest, WholeLinesAreHandledAtOnceAndAPartialOneWhenItEnds)
{
    connectToServer();
    // The last line breaks inside a two-byte character.
    const QByteArray third = "setr \"\\\\Preset\\Out\\SV\\Name\" \"Caf\xc3\xa9\"\n";
    // The first part ends with the byte c3 and the rest begins with a9, so decoding the text
    // before the line is whole would spoil the character.
    const int cut = third.indexOf('\xc3') + 1;
    server.send("set \"\\\\Preset\\Gain1\\SV\\Level\\%\" \"10\"\n"
                "set \"\\\\Preset\\Gain2\\SV\\Level\\%\" \"20\"\r\n"
                + third.left(cut));
    ASSERT_TRUE(waitUntil([this] { return data.size() == 2; }));
    // Gives the link time to report the partial line, were it to do so; the count must still be 2.
    runEvents(100);
    ASSERT_EQ(data.size(), 2);
    server.send(third.mid(cut));
    ASSERT_TRUE(waitUntil([this] { return data.size() == 3; }));
    const QList<DataFromDevice> got = records();
    // The last part of the path is the value type. The third line has none, so its type is empty.
    EXPECT_EQ(got[0], DataFromDevice("Gain1", "Level", "%", "10", "set"));
    EXPECT_EQ(got[1], DataFromDevice("Gain2", "Level", "%", "20", "set"));
    EXPECT_EQ(got[2], DataFromDevice("Out", "Name", "", QStringLiteral("Caf\u00e9"), "setr"));
}

TEST_F(TCPAdaptorScriptedTest, MalformedAndUnknownLinesGiveNoRecord)
{
    connectToServer();
    // Four lines that must give nothing: a value without quotes, an error, plain text and stray
    // bytes. The good line comes last, so its record shows that the link has read past the others.
    server.send("set \"\\\\Preset\\A\\SV\\B\" 5\n"
                "error \"\\\\Preset\\A\" no such object\n"
                "garbage without quotes\n"
                "\x01\xff\xfe\n"
                "get \"\\\\Node\\Wizard\\SV\\WizardState\\%\" \"3%\"\n");
    ASSERT_TRUE(waitUntil([this] { return !data.isEmpty(); }));
    runEvents(100);
    ASSERT_EQ(data.size(), 1);
    // A path under Node is reported with the object NPO and the whole path as its state variable.
    EXPECT_EQ(records().first(), DataFromDevice("NPO", "Node\\Wizard\\SV\\WizardState", "%", "3%", "get"));
}

TEST_F(TCPAdaptorScriptedTest, AsyncGetWaitsOutABusyApplication)
{
    connectToServer();
    link->setAppBusy(true);
    link->sendRequest({"Meters123", "Channel_1_Level", "%", "", "asyncget"});
    link->sendRequest({"Gain1", "Level", "", "", "get"});
    QByteArray line;
    // The plain get is the first line to arrive although the asyncget was asked for before it, so
    // being busy holds back the one verb and not the other.
    ASSERT_TRUE(server.waitForLine(line));
    // Without a value type the path still ends in a backslash.
    EXPECT_EQ(line, R"(get "\\Preset\Gain1\SV\Level\")");
    link->setAppBusy(false);
    link->sendRequest({"Meters123", "Channel_1_Level", "%", "", "asyncget"});
    ASSERT_TRUE(server.waitForLine(line));
    EXPECT_EQ(line, R"(asyncget "\\Preset\Meters123\SV\Channel_1_Level\%")");
}

TEST_F(TCPAdaptorScriptedTest, ARequestMadeWhileConnectingGoesOutOnceConnected)
{
    FullQueueListener slow;
    if (!slow.full())
        GTEST_SKIP() << "the kernel completed every loopback connection at once";
    connectLink(slow.port());
    // Both requests have to be made before release(), as the connection may be established at any
    // time after it.
    link->sendRequest({"Gain1", "Level", "", "", "get"});
    link->sendRequest({"Gain2", "Level", "", "", "get"});
    ScriptedConsoleServer console(slow.release());
    // Both lines are awaited before one is read. The connection's number is then used for reading,
    // since fillers may count among the connections.
    const int spoken = connectionThatSpoke(console, 2);
    ASSERT_GE(spoken, 0);
    QByteArray line;
    ASSERT_TRUE(console.waitForLine(line, spoken));
    EXPECT_EQ(line, R"(get "\\Preset\Gain1\SV\Level\")");
    ASSERT_TRUE(console.waitForLine(line, spoken));
    EXPECT_EQ(line, R"(get "\\Preset\Gain2\SV\Level\")");
}

TEST_F(TCPAdaptorScriptedTest, RequestsWhileConnectingAreHeldWithinTheirBounds)
{
    const QByteArray first = R"(get "\\Preset\Gain1\SV\Level\")";
    // Two lines fit either bound; the third is refused.
    for (const bool byCount : {true, false}) {
        SCOPED_TRACE(byCount ? "count" : "bytes");
        FullQueueListener slow;
        if (!slow.full())
            GTEST_SKIP() << "the kernel completed every loopback connection at once";
        LinkLimits limits;
        // A line is 30 characters and its line end, so the byte bound comes to 2 * 31 = 62, while
        // three lines would need 93.
        if (byCount)
            limits.maxHeldMessages = 2;
        else
            limits.maxHeldBytes = 2 * (first.size() + 1);
        link = std::make_unique<TCPAdaptor>(limits);
        KstTest::MessageRecorder log;
        connectLink(slow.port());
        for (const char* object : {"Gain1", "Gain2", "Gain3"})
            link->sendRequest({object, "Level", "", "", "get"});
        ScriptedConsoleServer console(slow.release());
        const int spoken = connectionThatSpoke(console, 2);
        ASSERT_GE(spoken, 0);
        // Time for a third line to arrive. The pending bytes are then compared as a whole, which
        // would show it.
        runEvents(100);
        EXPECT_EQ(console.pending(spoken), first + "\n" + R"(get "\\Preset\Gain2\SV\Level\")" + "\n");
        EXPECT_TRUE(log.contains(QStringLiteral("asked for while connecting are not sent")));
    }
}

TEST_F(TCPAdaptorScriptedTest, RequestsWhileUnconnectedAreRefusedAndLogged)
{
    KstTest::MessageRecorder log;
    link->sendRequest({"Gain1", "Level", "", "", "get"});
    link->sendRequest({"Gain2", "Level", "", "", "get"});
    EXPECT_TRUE(waitUntil([&log] { return log.contains(QStringLiteral("not connected")); }));
    runEvents(100);
    // Two requests were refused, but the message is written only once.
    EXPECT_EQ(log.messages().filter(QStringLiteral("not connected")).size(), 1);
    connectToServer();
    link->sendRequest({"Gain3", "Level", "", "", "get"});
    QByteArray line;
    ASSERT_TRUE(server.waitForLine(line));
    // Gain3 is the first line to arrive, so the requests refused earlier were not kept for the
    // later connection.
    EXPECT_EQ(line, R"(get "\\Preset\Gain3\SV\Level\")");
}

TEST_F(TCPAdaptorScriptedTest, RefusedLinesSendNothingAndLogNoSecret)
{
    connectToServer();
    KstTest::MessageRecorder log;
    // A quote inside the password would end the quoted text of the login line early.
    link->enterPassword(QStringLiteral("Hush\"9"));
    // The line break would let the value carry a second command, a set on the node.
    link->sendRequest({"Out", "Name", "", QStringLiteral("Hush\nset \"\\\\Node\\SV\\X\" \"1\""), "set"});
    // The value alone is already longer than a whole line may be.
    link->sendRequest({"Out", "Name", "", QStringLiteral("Hush") + QString(RequestLine::MaxLineBytes, 'x'), "set"});
    // The same bound holds for raw text that does not pass through sendRequest.
    emit link->sendMessage("get \"Hush\" " + QByteArray(RequestLine::MaxLineBytes, 'x') + "\n");
    // A good request as marker: when it is the first line to arrive, none of the four before it
    // was sent.
    link->sendRequest({"Gain1", "Level", "", "", "get"});
    QByteArray line;
    ASSERT_TRUE(server.waitForLine(line));
    EXPECT_EQ(line, R"(get "\\Preset\Gain1\SV\Level\")");
    EXPECT_TRUE(server.pending().isEmpty());
    EXPECT_EQ(log.messages().filter(QStringLiteral("not sent")).size(), 4) << log.messages().join('\n').toStdString();
    // All four refused texts contain this word, so one search covers them all.
    EXPECT_FALSE(log.contains(QStringLiteral("Hush")));
}

TEST_F(TCPAdaptorScriptedTest, ASecondConnectClosesTheFirstConnectionFirst)
{
    QSignalSpy gone(link.get(), &TCPAdaptor::disconnected);
    connectToServer();
    // Another address, same console port.
    ScriptedConsoleServer other(QHostAddress(QStringLiteral("127.0.0.2")), server.port());
    connectLink(server.port(), QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(other.waitForConnections());
    // Not waited for: by the time the new connection is seen, the old one must already be closed.
    EXPECT_TRUE(server.isClosed());
    EXPECT_TRUE(waitUntil([&gone] { return !gone.isEmpty(); }));
    EXPECT_EQ(link->hostAddress(), QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(link->isConnected());
}

TEST_F(TCPAdaptorScriptedTest, AnOverlongLineClosesTheConnection)
{
    LinkLimits limits;
    // The text around the value below takes 29 characters, so a value of 65536 - 29 = 65507 makes
    // a line of exactly 65536 bytes, its line end not counted.
    limits.maxReplyLineBytes = 64 * 1024;
    link = std::make_unique<TCPAdaptor>(limits);
    // Hides the fixture's spy of the same name, which belongs to the link just replaced.
    QSignalSpy data(link.get(), &TCPAdaptor::dataAvailable);
    QSignalSpy errors(link.get(), &TCPAdaptor::error);
    QSignalSpy lost(link.get(), &TCPAdaptor::connectionLost);
    connectToServer();
    // The longest line passes, one byte more does not, whether its end has come or not.
    server.send("set \"\\\\Preset\\Out\\SV\\Name\" \"" + QByteArray(limits.maxReplyLineBytes - 29, 'x') + "\"\n");
    ASSERT_TRUE(waitUntil([&data] { return data.size() == 1; }));
    // The two parts come to 32768 + 32769 = 65537 bytes with no line end, so the link has to act
    // on the length alone.
    server.send(QByteArray(limits.maxReplyLineBytes / 2, 'x'));
    server.send(QByteArray(limits.maxReplyLineBytes / 2 + 1, 'x'));
    ASSERT_TRUE(server.waitForClose());
    ASSERT_TRUE(waitUntil([&lost] { return !lost.isEmpty(); }));
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_EQ(data.size(), 1);
    EXPECT_FALSE(link->isReady());
}

TEST_F(TCPAdaptorScriptedTest, AnOverlongLineFromTheOwnProcessorIsDroppedAndTheLinkStays)
{
    LinkLimits limits;
    limits.maxReplyLineBytes = 64 * 1024;
    const QByteArray record = "set \"\\\\Preset\\Out\\SV\\Name\" \"x\"\n";
    const QByteArray overlong(limits.maxReplyLineBytes + 1, 'x');
    // How the line arrives: whole with what follows, or in pieces before its end has come.
    const std::vector<std::vector<QByteArray>> arrivals = {
        {overlong + "\n" + record},
        {overlong, overlong, "\n" + record},
        {overlong.left(limits.maxReplyLineBytes / 2), overlong, "x\n", record},
    };
    // In the second arrival the bound is passed again before any line end, so dropping has to go
    // on until one comes. In the third, 32768 bytes are within the bound and the next piece passes
    // it.
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        const std::vector<QByteArray>& pieces = arrivals[i];
        link = std::make_unique<TCPAdaptor>(limits);
        // The one difference from the test before: with it an overlong line costs the line and not
        // the connection.
        link->setOwnProcessor(true);
        QSignalSpy data(link.get(), &TCPAdaptor::dataAvailable);
        QSignalSpy errors(link.get(), &TCPAdaptor::error);
        connectLink(server.port(), QStringLiteral("127.0.0.1"), QStringLiteral("right"));
        ASSERT_TRUE(server.waitForConnections(static_cast<int>(i) + 1));
        ASSERT_TRUE(waitUntil([this] { return link->isConnected(); }));
        for (const QByteArray& piece : pieces) {
            server.send(piece);
            // Running events between the pieces lets the link read them one by one instead of in a
            // single burst.
            runEvents(20);
        }
        // The one record is that of the line after the overlong one, so the link found where the
        // next line begins.
        ASSERT_TRUE(waitUntil([&data] { return data.size() == 1; })) << i;
        EXPECT_EQ(data.first().at(0).value<DataFromDevice>().value, QStringLiteral("x"));
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_TRUE(link->isConnected());
        EXPECT_FALSE(server.isClosed());
        // Destroying the link closes its connection. Waiting for that keeps the next round's
        // isClosed() from being mixed up with this one.
        link.reset();
        ASSERT_TRUE(server.waitForClose());
    }
}

TEST_F(TCPAdaptorScriptedTest, AnEnumerationListOverItsBoundsClosesTheConnection)
{
    LinkLimits limits;
    limits.maxEnumNames = 3;
    link = std::make_unique<TCPAdaptor>(limits);
    QSignalSpy lists(link.get(), &TCPAdaptor::enumsAvailable);
    QSignalSpy records(link.get(), &TCPAdaptor::dataAvailable);
    QSignalSpy errors(link.get(), &TCPAdaptor::error);
    connectToServer();
    // Exactly as many names as the limit of 3 allows, so this list must still be delivered.
    server.send("lc \"\\\\Preset\\A\\SV\\B\\EN\"\n\tOne\n\tTwo\n\tThree\nendlc\n");
    ASSERT_TRUE(waitUntil([&lists] { return lists.size() == 1; }));
    EXPECT_EQ(lists.first().at(0).toStringList(), QStringList({"One", "Two", "Three"}));
    // The list and what follows it in the same burst go unheard.
    server.send("lc \"\\\\Preset\\A\\SV\\B\\EN\"\n\tOne\n\tTwo\n\tThree\n\tFour\nendlc\n"
                "set \"\\\\Preset\\Out\\SV\\Name\" \"x\"\n");
    ASSERT_TRUE(server.waitForClose());
    ASSERT_TRUE(waitUntil([&errors] { return !errors.isEmpty(); }));
    // A record read from the rest of the burst would be reported in this time.
    runEvents(100);
    EXPECT_EQ(lists.size(), 1);
    EXPECT_TRUE(records.isEmpty());
    EXPECT_TRUE(errors.first().at(0).toString().contains(QStringLiteral("enumeration list")));
}

TEST_F(TCPAdaptorScriptedTest, AClosedConnectionIsReportedAndLinesAreDropped)
{
    QSignalSpy ready(link.get(), &TCPAdaptor::oxaNetReady);
    QSignalSpy gone(link.get(), &TCPAdaptor::disconnected);
    QSignalSpy lost(link.get(), &TCPAdaptor::connectionLost);
    QSignalSpy screen(link.get(), &TCPAdaptor::homeScreenData);
    // Listeners find the state the signal reports.
    QList<bool> readyWhenTold;
    // One list serves both signals, so it gives their order as well: true while readiness is being
    // told, false while the disconnection is.
    QObject::connect(link.get(), &TCPAdaptor::oxaNetReady, link.get(), [&] { readyWhenTold << link->isReady(); });
    QObject::connect(link.get(), &TCPAdaptor::disconnected, link.get(), [&] { readyWhenTold << link->isReady(); });
    connectToServer();
    server.greet();
    QByteArray line;
    ASSERT_TRUE(server.waitForLine(line));
    server.send("connect logged in as " + NetworkSettings::consoleUser().toUtf8() + "\n");
    // The login reply is two reports, ready and the document; a take may fall between them.
    ASSERT_TRUE(waitUntil([this, &screen] { return link->isReady() && !screen.isEmpty(); }));
    ASSERT_EQ(screen.size(), 1);
    server.close();
    ASSERT_TRUE(waitUntil([&gone] { return !gone.isEmpty(); }));
    EXPECT_FALSE(link->isReady());
    EXPECT_EQ(readyWhenTold, QList<bool>({true, false}));
    // The disconnected signal may come before the socket is fully closed, so this state is waited
    // for separately.
    EXPECT_TRUE(waitUntil([this] { return !link->isConnected(); }));
    EXPECT_FALSE(lost.isEmpty());
    // Nothing to send to: dropped without a word.
    KstTest::MessageRecorder log;
    link->sendRequest({"Gain1", "Level", "", "", "get"});
    runEvents(50);
    // A request after the loss does not make the link connect again on its own.
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Gain1")));
}

} // namespace
