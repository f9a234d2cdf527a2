/*
 * Drives an FtpClient against a scripted server and checks the results it reports and the bytes it
 * sends. The fixture connects to the client's signals and stores them in vectors. Each command
 * returns an id at once, and outcomeOf then waits until that id turns up among the finished ones.
 * Client and peer share the test's thread, so neither gets any further until the test waits.
 * Replies are scripted before the command that should meet them.
 */
#include "tuningfiles/FtpClient.h"

#include "appsupport/EventWait.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/ScriptedFtpPeer.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

enum class Outcome
{
    // No finish was recorded before the wait gave up. It equals neither of the other two, so a
    // test that expects a definite result fails.
    Pending,
    Succeeded,
    Failed
};

// The client and a scripted server, both on the test's thread.
class FtpClientTest : public ::testing::Test
{
protected:
    // A test that needs other limits calls makeClient again before its first command, which
    // replaces this client.
    void SetUp() override { makeClient(FtpClient::DefaultReplyTimeoutMs); }

    void makeClient(int replyTimeoutMs)
    {
        FtpLimits limits;
        limits.replyTimeoutMs = replyTimeoutMs;
        makeClient(limits);
    }
    void makeClient(const FtpLimits& limits)
    {
        // Assigning destroys the earlier client, but the recorded vectors are not cleared.
        // Swapping clients after a command has run would mix the signals of both.
        client = std::make_unique<FtpClient>(nullptr, limits);
        QObject::connect(client.get(), &FtpClient::commandStarted, [this](int id) {
            started.push_back(id);
            // The command kind has to be read while the signal is delivered, because
            // currentCommand is None again once the queue is done.
            startedKinds.push_back(client->currentCommand());
        });
        QObject::connect(client.get(), &FtpClient::commandFinished,
                         [this](int id, bool failed) { finished.emplace_back(id, failed); });
        QObject::connect(client.get(), &FtpClient::stateChanged, [this](int state) { states.push_back(state); });
    }

    // Waits for the command with this id. It may already have finished, since the recorded signals
    // are kept and searched from the start.
    Outcome outcomeOf(int id)
    {
        const auto find = [&] {
            for (const auto& [finishedId, failed] : finished)
                if (finishedId == id)
                    return failed ? Outcome::Failed : Outcome::Succeeded;
            return Outcome::Pending;
        };
        // The search is repeated after the wait instead of trusting it, so a wait that ran out
        // yields Pending.
        KstTest::waitUntil([&] { return find() != Outcome::Pending; });
        return find();
    }

    // Lists the current folder into listing.
    Outcome listNames()
    {
        // QBuffer ignores setData while it is open, so the buffer left open by the last listing
        // must be closed before it is emptied.
        listing.close();
        listing.setData(QByteArray());
        listing.open(QIODevice::WriteOnly);
        return outcomeOf(client->nameList(&listing));
    }

    bool wasStarted(int id) const { return std::find(started.begin(), started.end(), id) != started.end(); }

    // Returns void because the ASSERT macros need that. A failure here ends this helper, not the
    // test that called it.
    void logIn()
    {
        // The id of the connect is not waited for: the login queues behind it, and a failed
        // connect would drop the login, so waiting for the login covers both.
        client->connectToHost(QStringLiteral("127.0.0.1"), peer.port());
        ASSERT_EQ(outcomeOf(client->login(QStringLiteral("tuner"), QStringLiteral("secret"))), Outcome::Succeeded)
            << client->errorString().toStdString();
        ASSERT_EQ(client->state(), FtpClient::LoggedIn);
    }

    // What the client sent after logging in.
    QByteArray sentAfterLogin() const
    {
        const QByteArray login = "USER tuner\r\nPASS secret\r\n";
        const QByteArray all = peer.received();
        // Without the expected login the whole traffic is returned behind a marker, so the
        // comparison in the test fails and shows what was really sent.
        return all.startsWith(login) ? all.mid(login.size()) : "(no login) " + all;
    }

    KstTest::ScriptedFtpPeer peer;
    QBuffer listing;
    std::unique_ptr<FtpClient> client;
    std::vector<int> started;
    std::vector<int> startedKinds;
    std::vector<std::pair<int, bool>> finished;
    std::vector<int> states;
};

TEST_F(FtpClientTest, LogsInThroughEveryConnectionStateAndReportsEachCommandByItsId)
{
    logIn();
    EXPECT_EQ(states, (std::vector<int>{FtpClient::HostLookup, FtpClient::Connecting, FtpClient::Connected,
                                        FtpClient::LoggedIn}));
    // Ids count up from 1 in the order the commands were queued: the connect is 1, the login 2.
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
    EXPECT_EQ(startedKinds, (std::vector<int>{FtpClient::ConnectToHost, FtpClient::Login}));
    EXPECT_EQ(finished, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}}));
    EXPECT_EQ(client->currentCommand(), FtpClient::None);
}

TEST_F(FtpClientTest, NameListSendsTypeAPassiveAndNlstAndWritesTheDataAsReceived)
{
    logIn();
    // The length is passed because a plain C string would end at the zero byte after "odd". The
    // client must hand such bytes through, along with the mixed line ends.
    const QByteArray data("a.hdf\r\nb.xml\nodd\0name\r\n", 24);
    peer.setTransferData(data);
    EXPECT_EQ(listNames(), Outcome::Succeeded) << client->errorString().toStdString();
    EXPECT_EQ(sentAfterLogin(), "TYPE A\r\nPASV\r\nNLST\r\n");
    EXPECT_EQ(listing.data(), data);
    EXPECT_EQ(client->error(), FtpClient::NoError);
}

TEST_F(FtpClientTest, NameListFailuresCarryTheServersTextAndA450MeansNoFilesFound)
{
    struct Case
    {
        QByteArray reply;
        FtpClient::Error error;
        QString text;
    };
    // The text is the reply without its codes. For a multi-line reply the lines are joined by a
    // line feed, so "550-Permission" and "550 denied" give "Permission\ndenied".
    const std::vector<Case> cases{
        {"450 No files\r\n", FtpClient::NoFilesFound, QStringLiteral("No files")},
        {"550 Permission denied\r\n", FtpClient::UnknownError, QStringLiteral("Permission denied")},
        {"550-Permission\r\n550 denied\r\n", FtpClient::UnknownError, QStringLiteral("Permission\ndenied")},
    };
    // One login serves all cases, so each failed listing must also leave the connection usable for
    // the next.
    logIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        peer.setReply("NLST", c.reply);
        EXPECT_EQ(listNames(), Outcome::Failed);
        EXPECT_EQ(client->error(), c.error);
        EXPECT_EQ(client->errorString(), c.text);
    }
}

TEST_F(FtpClientTest, TheDataConnectionGoesToTheControlPeerWhateverHostThePassiveReplyNames)
{
    // Nothing listens on 127.0.0.2: a client that followed the reply would fail.
    peer.setPassiveHost(QHostAddress(QStringLiteral("127.0.0.2")));
    peer.setTransferData("a.hdf\r\n");
    logIn();
    EXPECT_EQ(listNames(), Outcome::Succeeded) << client->errorString().toStdString();
    EXPECT_EQ(listing.data(), "a.hdf\r\n");
    EXPECT_EQ(peer.dataConnections(), 1);
}

TEST_F(FtpClientTest, DownloadsUploadsAndRemovesInBinaryMode)
{
    logIn();
    // Twelve bytes with a zero, a byte above 127 and a line end, which a text-mode transfer or a C
    // string could alter or cut short.
    const QByteArray bytes("\x01\x00\xff\r\n tuning", 12);
    peer.setTransferData(bytes);
    QBuffer download;
    download.open(QIODevice::WriteOnly);
    EXPECT_EQ(outcomeOf(client->get(QStringLiteral("a b.hdf"), &download)), Outcome::Succeeded);
    EXPECT_EQ(download.data(), bytes);
    EXPECT_EQ(outcomeOf(client->put(bytes, QStringLiteral("c.hdf"))), Outcome::Succeeded);
    EXPECT_EQ(peer.stored(), bytes);
    EXPECT_EQ(outcomeOf(client->put(QByteArray(), QStringLiteral("empty.xml"))), Outcome::Succeeded);
    // The peer still held the twelve bytes of the first upload, so an empty result shows that the
    // second one really replaced them.
    EXPECT_EQ(peer.stored(), QByteArray());
    EXPECT_EQ(outcomeOf(client->remove(QStringLiteral("c.hdf"))), Outcome::Succeeded);
    // Each transfer sets its type and opens a new passive connection, while DELE carries no data
    // and needs neither. The space in "a b.hdf" is sent as it is.
    EXPECT_EQ(sentAfterLogin(), "TYPE I\r\nPASV\r\nRETR a b.hdf\r\n"
                                "TYPE I\r\nPASV\r\nSTOR c.hdf\r\n"
                                "TYPE I\r\nPASV\r\nSTOR empty.xml\r\n"
                                "DELE c.hdf\r\n");
}

TEST_F(FtpClientTest, AFailedCommandDropsTheCommandsQueuedBehindIt)
{
    logIn();
    peer.setReply("CWD", "550 No such folder\r\n");
    QBuffer download;
    download.open(QIODevice::WriteOnly);
    // All three are queued before the test waits, so the download and the removal are already in
    // line when the CWD fails.
    const int cd = client->cd(QStringLiteral("/Missing"));
    const int get = client->get(QStringLiteral("a.hdf"), &download);
    const int remove = client->remove(QStringLiteral("a.hdf"));
    EXPECT_EQ(outcomeOf(cd), Outcome::Failed);
    EXPECT_EQ(client->errorString(), QStringLiteral("No such folder"));
    // A later command runs: only the queue of the failed one went.
    EXPECT_EQ(outcomeOf(client->remove(QStringLiteral("b.hdf"))), Outcome::Succeeded);
    // Asked only after the later removal has finished, by which time a command still in the queue
    // would have started.
    EXPECT_FALSE(wasStarted(get));
    EXPECT_FALSE(wasStarted(remove));
    EXPECT_EQ(sentAfterLogin(), "CWD /Missing\r\nDELE b.hdf\r\n");
}

TEST_F(FtpClientTest, MultiLineRepliesAreTakenAsOne)
{
    peer.setGreeting("220-Welcome\r\n220-to the\r\n220 scripted peer\r\n");
    // The middle line has no code at all. The reply ends only at the line with the same code
    // followed by a space.
    peer.setReply("PASS", "230-Logged in\r\n second line\r\n230 Done\r\n");
    logIn();
    // Each multi-line reply ended one step: had a line counted as a reply, the CWD
    // would have been answered by what was left of the login.
    peer.setReply("CWD", "550-No\r\n550 folder\r\n");
    EXPECT_EQ(outcomeOf(client->cd(QStringLiteral("/x"))), Outcome::Failed);
    EXPECT_EQ(client->errorString(), QStringLiteral("No\nfolder"));
}

TEST_F(FtpClientTest, AReplyLineOver8KiBFailsTheCommandAndClosesTheConnection)
{
    // Four bytes of code and space plus MaxReplyLineLength - 4 make a line of exactly the limit,
    // line end not counted, which must still be accepted.
    const QByteArray longest = "220 " + QByteArray(FtpClient::MaxReplyLineLength - 4, 'x') + "\r\n";
    peer.setGreeting(longest);
    logIn();

    // Here the four bytes come on top of a full-length filling, so the line is 4 bytes over.
    peer.setReply("CWD", "250 " + QByteArray(FtpClient::MaxReplyLineLength, 'y') + "\r\n");
    EXPECT_EQ(outcomeOf(client->cd(QStringLiteral("/x"))), Outcome::Failed);
    EXPECT_EQ(client->state(), FtpClient::Unconnected);

    // Without a line end at all.
    peer.setGreeting(QByteArray(3 * FtpClient::MaxReplyLineLength, 'z'));
    // The same client connects again after its connection was closed. The greeting is three limits
    // long and never ends, so the client cannot wait for a line end before it judges the length.
    const int connect = client->connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    EXPECT_EQ(outcomeOf(connect), Outcome::Failed);
    EXPECT_EQ(client->state(), FtpClient::Unconnected);
}

TEST_F(FtpClientTest, ASilentServerFailsTheCommandAndTheConnectionGoesWithIt)
{
    makeClient(300);
    logIn();
    // With an empty reply the peer takes the command and stays silent.
    peer.setReply("CWD", QByteArray());
    const int cd = client->cd(QStringLiteral("/x"));
    const int remove = client->remove(QStringLiteral("a.hdf"));
    EXPECT_EQ(outcomeOf(cd), Outcome::Failed);
    // The message gives the limit in seconds, so the 300 ms set above read as 0.3 s.
    EXPECT_EQ(client->errorString(), QStringLiteral("The server did not answer within 0.3 s"));
    EXPECT_EQ(client->state(), FtpClient::Unconnected);
    EXPECT_FALSE(wasStarted(remove));
}

TEST_F(FtpClientTest, AServerThatTalksWithoutAnsweringStillTimesOut)
{
    makeClient(300);
    logIn();
    peer.setReply("CWD", QByteArray());
    QTimer talk;
    QObject::connect(&talk, &QTimer::timeout, [this] { peer.sendControl("150 Still working\r\n220-and"); });
    talk.start(20);
    const int cd = client->cd(QStringLiteral("/x"));
    EXPECT_EQ(outcomeOf(cd), Outcome::Failed);
    EXPECT_EQ(client->errorString(), QStringLiteral("The server did not answer within 0.3 s"));
    EXPECT_EQ(client->state(), FtpClient::Unconnected);
}

TEST_F(FtpClientTest, AMultiLineReplyOverItsBoundFailsTheCommandAndClosesTheConnection)
{
    FtpLimits limits;
    limits.maxReplyBytes = 1000;
    makeClient(limits);
    // 10 lines of 100 bytes are the longest reply.
    QByteArray greeting;
    for (int i = 0; i < 9; ++i)
        greeting += "220-" + QByteArray(96, 'g') + "\r\n";
    peer.setGreeting(greeting + "220 " + QByteArray(96, 'g') + "\r\n");
    logIn();
    // The first line has 4 + 996 = 1000 bytes, just the bound, and "250 done" adds 8 more. The
    // error text shows that the bound on the reply ended it.
    peer.setReply("CWD", "250-" + QByteArray(996, 'c') + "\r\n250 done\r\n");
    EXPECT_EQ(outcomeOf(client->cd(QStringLiteral("/x"))), Outcome::Failed);
    EXPECT_EQ(client->errorString(), QStringLiteral("The server's reply is too long"));
    EXPECT_EQ(client->state(), FtpClient::Unconnected);
}

TEST_F(FtpClientTest, ListingsAndFilesOverTheirBoundsFailAndTheConnectionGoesOn)
{
    FtpLimits limits;
    limits.maxListingBytes = 100;
    limits.maxFileBytes = 200;
    makeClient(limits);
    logIn();
    const struct
    {
        bool listing;
        int size;
        // Empty where the transfer must succeed.
        QString failure;
    } cases[] = {
        {true, 100, QString()},
        {true, 101, QStringLiteral("The file list is over 100 bytes")},
        {false, 200, QString()},
        {false, 201, QStringLiteral("The file is over 200 bytes")},
    };
    // Each kind is tried at its bound and one byte over. The cases share one login, so the
    // 200-byte file also shows that the error text of the refused listing is cleared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        peer.setTransferData(QByteArray(c.size, 'd'));
        QBuffer download;
        download.open(QIODevice::WriteOnly);
        const Outcome outcome = c.listing ? listNames() : outcomeOf(client->get(QStringLiteral("a.hdf"), &download));
        EXPECT_EQ(outcome, c.failure.isEmpty() ? Outcome::Succeeded : Outcome::Failed);
        EXPECT_EQ(client->errorString(), c.failure);
        const QByteArray received = (c.listing ? listing : download).data();
        if (c.failure.isEmpty())
            EXPECT_EQ(received, QByteArray(c.size, 'd'));
        else
            EXPECT_LT(received.size(), c.size);
        EXPECT_EQ(client->state(), FtpClient::LoggedIn);
    }
}

TEST_F(FtpClientTest, ArgumentsThatWouldEndTheCommandLineAreRefusedUnsent)
{
    logIn();
    // The first name would add a DELE of its own if it reached the wire. The others hold a lone
    // line feed, a lone carriage return and a zero byte.
    const QString names[] = {QStringLiteral("a\r\nDELE b"), QStringLiteral("a\nb"), QStringLiteral("a\rb"),
                             QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
    for (const QString& name : names) {
        EXPECT_EQ(outcomeOf(client->cd(name)), Outcome::Failed);
        EXPECT_EQ(client->errorString(), QStringLiteral("invalid name"));
        EXPECT_EQ(outcomeOf(client->put("x", name)), Outcome::Failed);
    }
    EXPECT_EQ(outcomeOf(client->login(QStringLiteral("tuner\r\nDELE b"), QStringLiteral("x"))), Outcome::Failed);
    EXPECT_EQ(client->errorString(), QStringLiteral("invalid user name or password"));
    EXPECT_EQ(outcomeOf(client->remove(QStringLiteral("ok.xml"))), Outcome::Succeeded);
    // Nine commands were refused before this one, and none of them left a trace on the wire or
    // cost the connection.
    EXPECT_EQ(sentAfterLogin(), "DELE ok.xml\r\n");
}

TEST_F(FtpClientTest, CloseSendsQuitAndEndsUnconnected)
{
    logIn();
    // Drops the states of the login, so that only those of the closing are compared.
    states.clear();
    EXPECT_EQ(outcomeOf(client->close()), Outcome::Succeeded);
    EXPECT_EQ(sentAfterLogin(), "QUIT\r\n");
    EXPECT_EQ(states, (std::vector<int>{FtpClient::Closing, FtpClient::Unconnected}));
    // Closing a closed client is done at once; other commands need a connection.
    EXPECT_EQ(outcomeOf(client->close()), Outcome::Succeeded);
    EXPECT_EQ(outcomeOf(client->cd(QStringLiteral("/x"))), Outcome::Failed);
    EXPECT_EQ(client->error(), FtpClient::NotConnected);
}

TEST_F(FtpClientTest, AConnectionTheServerDropsFailsTheRunningCommand)
{
    logIn();
    peer.setReply("CWD", QByteArray());
    const int cd = client->cd(QStringLiteral("/x"));
    // Waits until the peer has the whole command. Dropping the connection earlier could hit a
    // command that was not yet sent.
    ASSERT_TRUE(KstTest::waitUntil([&] { return peer.received().endsWith("CWD /x\r\n"); }));
    peer.dropControlConnection();
    EXPECT_EQ(outcomeOf(cd), Outcome::Failed);
    EXPECT_EQ(client->state(), FtpClient::Unconnected);
}

TEST_F(FtpClientTest, ARefusedConnectionIsReportedAsSuch)
{
    // Port 0 lets the system pick a free port. The probe closes at the end of its block, so the
    // number stays known while nothing listens there.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    EXPECT_EQ(outcomeOf(client->connectToHost(QStringLiteral("127.0.0.1"), closedPort)), Outcome::Failed);
    EXPECT_EQ(client->error(), FtpClient::ConnectionRefused);
    EXPECT_EQ(client->state(), FtpClient::Unconnected);
}

} // namespace
