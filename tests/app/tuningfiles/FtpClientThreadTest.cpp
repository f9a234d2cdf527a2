/*
 * Checks FtpClientThread, which takes requests on its own thread and answers with signals. The
 * first tests use a scripted peer to fix the wire order and odd replies; the later ones share a
 * real FTP server and look at its files and command log. RunningFtpThread posts each request to
 * the FTP thread, and FtpThreadEvents turns the signals into text on the test's thread. A test
 * takes these events one by one, so it must take every event a request causes, or the next
 * comparison sees a stale one.
 */
#include "tuningfiles/FtpClientThread.h"

#include "appsupport/EventWait.h"
#include "appsupport/FtpTestServer.h"
#include "appsupport/QtPrinters.h"
#include "appsupport/ScriptedFtpPeer.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The thread's signals as text, in the order they reached the test's thread.
class FtpThreadEvents : public QObject
{
public:
    explicit FtpThreadEvents(FtpClientThread* thread)
    {
        // Holds only this pointer and is copied into each slot, because the local itself is gone
        // once the constructor returns.
        const auto add = [this](const QString& event) { events.append(event); };
        // Passing this as the context object makes signals from the FTP thread arrive through the
        // event loop of the thread that created the recorder. The list is therefore touched by one
        // thread only and needs no lock.
        connect(thread, &FtpClientThread::connected, this, [add] { add(QStringLiteral("connected")); });
        connect(thread, &FtpClientThread::disconnected, this, [add] { add(QStringLiteral("disconnected")); });
        connect(thread, &FtpClientThread::error, this, [add](const QString& text) { add("error " + text); });
        connect(thread, &FtpClientThread::fileList, this, [add](const QString& dir, const QStringList& list) {
            // Quotes keep an empty name visible: a list with one empty name reads [""], an empty
            // list [].
            QStringList quoted;
            for (const QString& name : list)
                quoted.append('"' + name + '"');
            add("fileList " + dir + " [" + quoted.join(QStringLiteral(", ")) + ']');
        });
        connect(thread, &FtpClientThread::fileData, this,
                [add](const QByteArray& data, const QString& dir, const QString& fileName) {
                    add("fileData " + dir + ' ' + fileName + ' ' + QString::fromUtf8(data));
                });
        connect(thread, &FtpClientThread::actionFinished, this, [add] { add(QStringLiteral("actionFinished")); });
    }

    // Waits for the next event after those already taken, and takes it.
    QString next()
    {
        // When the wait runs out, taken stays where it is, so an event that comes late is still
        // returned by the next call.
        KstTest::waitUntil([&] { return events.size() > taken; });
        return events.size() > taken ? events.at(taken++) : QStringLiteral("(nothing)");
    }

    // Keeps all events, including those already taken, so a test can also ask whether one ever
    // came.
    QStringList events;
    // The number of events handed out by next. When it equals the size of the list, nothing is
    // left unread.
    int taken = 0;
};

// The thread as the tuning-file manager runs it, its signals recorded.
class RunningFtpThread
{
public:
    // The recorder is connected before the thread starts, so no signal can be missed.
    RunningFtpThread()
        : thread(std::make_unique<FtpClientThread>())
        , events(thread.get())
    {
        thread->start();
    }
    ~RunningFtpThread()
    {
        // The event loop is told to end and the thread is waited for before the members go, since
        // destroying a QThread that still runs aborts the program.
        thread->quit();
        thread->wait();
    }

    // Runs a request on the thread, as a queued call from the manager does.
    template <typename Request>
    void request(Request call)
    {
        // The call returns before the request has run, so the request is copied. For the same
        // reason requests must capture what they use by value; a reference to a local could be
        // dangling by then.
        QMetaObject::invokeMethod(
            thread.get(), [this, call] { call(*thread); }, Qt::QueuedConnection);
    }

    // Each returns the event that follows the request.
    QString connectTo(quint16 port, const QString& user = QStringLiteral("tuner"),
                      const QString& password = QStringLiteral("secret"))
    {
        request([=](FtpClientThread& ftp) { ftp.onConnectToHost(QStringLiteral("127.0.0.1"), user, password, port); });
        return events.next();
    }
    QString listFolder(const QString& dir)
    {
        request([dir](FtpClientThread& ftp) { ftp.onRequestFileList(dir); });
        return events.next();
    }

    // Must stay ahead of events, whose constructor takes this pointer: members are built in the
    // order of declaration.
    std::unique_ptr<FtpClientThread> thread;
    FtpThreadEvents events;
};

// Every debug message of the program while it lives.
class CapturedLog
{
public:
    CapturedLog()
    {
        {
            // Lines of an earlier capture are dropped before the handler goes in. The block
            // releases the lock before the handler, which takes it too, can be called.
            QMutexLocker locker(&mutex());
            store().clear();
        }
        m_previous = qInstallMessageHandler(&CapturedLog::handle);
    }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }

    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // logging.
    static QStringList lines()
    {
        QMutexLocker locker(&mutex());
        return store();
    }

private:
    // Runs on whichever thread logs. Messages are only stored, not passed to the previous handler,
    // so they do not show up in the test output.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker locker(&mutex());
        store().append(message);
    }
    static QMutex& mutex()
    {
        static QMutex instance;
        return instance;
    }
    // Static because a message handler is a plain function without an object to refer to. All
    // captures share this one list, so only one should live at a time.
    static QStringList& store()
    {
        static QStringList instance;
        return instance;
    }

    QtMessageHandler m_previous = nullptr;
};

// --- against the scripted peer: wire order and what a real server will not do

TEST(FtpClientThreadPeerTest, AListingChangesFolderThenSendsTypePassiveAndNameListInOrder)
{
    // Declared before the thread wrapper and so destroyed after it: the FTP thread has ended by
    // the time its peer goes.
    KstTest::ScriptedFtpPeer peer;
    peer.setTransferData("a.hdf\r\nb.xml\r\n");
    RunningFtpThread ftp;
    EXPECT_EQ(ftp.connectTo(peer.port()), QStringLiteral("connected"));
    EXPECT_EQ(ftp.listFolder(QStringLiteral("/SpeakerTunings")),
              QStringLiteral("fileList /SpeakerTunings [\"a.hdf\", \"b.xml\", \"\"]"));
    // The folder change precedes the transfer commands, and NLST goes without a path, so the
    // listing depends on the CWD.
    EXPECT_EQ(peer.received(), "USER tuner\r\nPASS secret\r\nCWD /SpeakerTunings\r\nTYPE A\r\nPASV\r\nNLST\r\n");
}

TEST(FtpClientThreadPeerTest, NameListAnswersBecomeNamesAnEmptyListOrAnError)
{
    struct Case
    {
        QByteArray reply;
        QByteArray data;
        QString event;
    };
    // A 450 counts as an empty folder, and so does a 550 whose text says that no files were found;
    // another 550 is an error. Data after a zero byte is dropped, so "f.xml" never appears, and
    // names are read as UTF-8.
    const std::vector<Case> cases{
        {"450 Nothing here\r\n", "", QStringLiteral("fileList /AmplifierData []")},
        {"550 No files found\r\n", "", QStringLiteral("fileList /AmplifierData []")},
        {"550 Permission denied\r\n", "", QStringLiteral("error File listing failed: Permission denied")},
        {"", "", QStringLiteral("fileList /AmplifierData []")},
        {"", "c.xml\nd.hdf", QStringLiteral("fileList /AmplifierData [\"c.xml\", \"d.hdf\"]")},
        {"", QByteArray("e.xml\r\n\0f.xml\r\n", 14), QStringLiteral("fileList /AmplifierData [\"e.xml\", \"\"]")},
        {"", "K\xc3\xa4nt.xml", QString::fromUtf8("fileList /AmplifierData [\"K\xc3\xa4nt.xml\"]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.toStdString());
        KstTest::ScriptedFtpPeer peer;
        // An empty reply in the table means the peer's own answer. Setting it would instead make
        // the peer stay silent.
        if (!c.reply.isEmpty())
            peer.setReply("NLST", c.reply);
        peer.setTransferData(c.data);
        RunningFtpThread ftp;
        EXPECT_EQ(ftp.connectTo(peer.port()), QStringLiteral("connected"));
        EXPECT_EQ(ftp.listFolder(QStringLiteral("/AmplifierData")), c.event);
    }
}

TEST(FtpClientThreadPeerTest, APassiveReplyNamingAnotherHostStillConnectsToTheControlPeer)
{
    KstTest::ScriptedFtpPeer peer;
    peer.setPassiveHost(QHostAddress(QStringLiteral("127.0.0.2")));
    peer.setTransferData("a.hdf\r\n");
    RunningFtpThread ftp;
    EXPECT_EQ(ftp.connectTo(peer.port()), QStringLiteral("connected"));
    EXPECT_EQ(ftp.listFolder(QStringLiteral("/SpeakerTunings")),
              QStringLiteral("fileList /SpeakerTunings [\"a.hdf\", \"\"]"));
    EXPECT_EQ(peer.dataConnections(), 1);
}

TEST(FtpClientThreadPeerTest, ConnectedFollowsTheLoggedInLineAndTheAccountIsNeverLogged)
{
    // Declared first so that it is destroyed last, after the FTP thread has stopped logging.
    CapturedLog log;
    KstTest::ScriptedFtpPeer peer;
    // Taken on the FTP thread as connected is emitted; read once it has been.
    QMutex taken;
    QStringList logAtConnected;
    RunningFtpThread ftp;
    // A direct connection runs the slot inside the emit, on the FTP thread, so the copy ends with
    // the last line logged before the signal. A queued slot could also see later lines.
    QObject::connect(
        ftp.thread.get(), &FtpClientThread::connected, ftp.thread.get(),
        [&] {
            QMutexLocker locker(&taken);
            logAtConnected = CapturedLog::lines();
        },
        Qt::DirectConnection);
    // The account uses unusual strings, so a match in the log could hardly come from other text.
    ASSERT_EQ(ftp.connectTo(peer.port(), QStringLiteral("tuner-x7"), QStringLiteral("pw-q93")),
              QStringLiteral("connected"));
    // The recorder was connected first, so its event can reach the test's thread before the direct
    // slot has stored its copy. Hence this second wait.
    ASSERT_TRUE(KstTest::waitUntil([&] {
        QMutexLocker locker(&taken);
        return !logAtConnected.isEmpty();
    }));
    QMutexLocker locker(&taken);
    EXPECT_EQ(logAtConnected.last(), QStringLiteral("Logged in"));
    EXPECT_TRUE(logAtConnected.contains(QStringLiteral("Command finished: FtpClient::ConnectToHost")));
    // The slot takes the same mutex, so it is released before the thread gets more work.
    locker.unlock();
    ftp.request([](FtpClientThread& thread) { thread.onDisconnectFromHost(); });
    EXPECT_EQ(ftp.events.next(), QStringLiteral("disconnected"));
    // Read after the disconnect has been reported, so the lines of the whole session are searched.
    const QString all = CapturedLog::lines().join('\n');
    EXPECT_FALSE(all.contains(QStringLiteral("tuner-x7")));
    EXPECT_FALSE(all.contains(QStringLiteral("pw-q93")));
}

TEST(FtpClientThreadPeerTest, ARequestBeforeTheThreadHasStartedIsAnError)
{
    // Never started, so the requests are called directly here and the errors arrive within each
    // call; no waiting is needed.
    FtpClientThread thread;
    QStringList errors;
    QObject::connect(&thread, &FtpClientThread::error, [&errors](const QString& text) { errors.append(text); });
    thread.onConnectToHost(QStringLiteral("127.0.0.1"), QStringLiteral("u"), QStringLiteral("p"), 21);
    thread.onRequestFileList(QStringLiteral("/SpeakerTunings"));
    thread.onGetFile(QStringLiteral("/SpeakerTunings"), QStringLiteral("a.xml"));
    thread.onPutFile("x", QStringLiteral("/SpeakerTunings"), QStringLiteral("a.xml"));
    thread.onRemoveFile(QStringLiteral("/SpeakerTunings"), QStringLiteral("a.xml"));
    thread.onUpdateFile("x", QStringLiteral("/SpeakerTunings"), QStringLiteral("a.xml"), QStringLiteral("b.xml"));
    thread.onDisconnectFromHost();
    // One error for each of the seven requests, including the update, which otherwise takes
    // several steps.
    EXPECT_EQ(errors.size(), 7);
    // The filter keeps the errors with this text, so equality means that all of them have it.
    EXPECT_EQ(errors.filter(QStringLiteral("Network thread is not initialized")), errors);
}

TEST(FtpClientThreadPeerTest, NamesSplitAtLineBreaksUpToTheFirstZeroByte)
{
    // A line break separates names, it does not end them: data that ends in one yields an empty
    // last name, and a lone break yields two. Only data with nothing before the first zero byte
    // gives an empty list.
    EXPECT_EQ(FtpClientThread::namesFromList("a\r\nb\r\n"), (QStringList{"a", "b", ""}));
    EXPECT_EQ(FtpClientThread::namesFromList("a\n\nb"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(FtpClientThread::namesFromList(QByteArray("\0a", 2)), QStringList());
    EXPECT_EQ(FtpClientThread::namesFromList(""), QStringList());
    EXPECT_EQ(FtpClientThread::namesFromList("\r\n"), (QStringList{"", ""}));
}

// --- against a real FTP server

class FtpClientThreadServerTest : public ::testing::Test
{
protected:
    // One server serves the whole suite. SetUp gives each test clean folders in its place.
    static void SetUpTestSuite() { server = new KstTest::FtpTestServer(); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with a
        // server that did not start.
        ASSERT_TRUE(server->started()) << server->startupOutput().toStdString();
        for (const auto& entry : std::filesystem::directory_iterator(server->root()))
            std::filesystem::remove_all(entry.path());
        std::filesystem::create_directory(server->root() / "SpeakerTunings");
        std::filesystem::create_directory(server->root() / "AmplifierData");
        // The command log grows over the whole suite. Remembering its length here lets log()
        // return only what this test caused.
        logStart = server->commandLog().size();
    }

    void writeFile(const std::string& path, const std::string& contents)
    {
        // Binary mode keeps line ends as given. The temporary stream closes at the end of the
        // statement, so the file is complete before the server is asked for it.
        std::ofstream(server->root() / path, std::ios::binary) << contents;
    }
    std::string readFile(const std::string& path)
    {
        QFile file(QString::fromStdString((server->root() / path).string()));
        // A missing file gives a marker text, which a comparison can tell from an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(missing)";
    }
    bool exists(const std::string& path) { return std::filesystem::exists(server->root() / path); }

    // The commands the server received during this test.
    QStringList log() const { return server->commandLog().mid(logStart); }

    void connectAndLogIn(RunningFtpThread& ftp)
    {
        ASSERT_EQ(ftp.connectTo(server->port(), server->user(), server->password()), QStringLiteral("connected"));
    }

    static KstTest::FtpTestServer* server;
    int logStart = 0;
};

KstTest::FtpTestServer* FtpClientThreadServerTest::server = nullptr;

TEST_F(FtpClientThreadServerTest, ListsDownloadsUploadsRemovesAndUpdatesFiles)
{
    writeFile("SpeakerTunings/Old_2016_1_1_0_0.xml", "old");
    RunningFtpThread ftp;
    connectAndLogIn(ftp);
    const QString dir = QStringLiteral("/SpeakerTunings");

    // The server ends the only line with a break, hence the empty name after it.
    EXPECT_EQ(ftp.listFolder(dir), "fileList " + dir + " [\"Old_2016_1_1_0_0.xml\", \"\"]");

    ftp.request([dir](FtpClientThread& thread) { thread.onGetFile(dir, QStringLiteral("Old_2016_1_1_0_0.xml")); });
    EXPECT_EQ(ftp.events.next(), "fileData " + dir + " Old_2016_1_1_0_0.xml old");

    ftp.request([dir](FtpClientThread& thread) {
        // The line end and the control byte must come back unchanged from the file below, which a
        // text-mode upload might not ensure.
        thread.onPutFile("new\r\n\x01", dir, QStringLiteral("New_2017_1_1_0_0.hdf"));
    });
    EXPECT_EQ(ftp.events.next(), QStringLiteral("actionFinished"));
    EXPECT_EQ(readFile("SpeakerTunings/New_2017_1_1_0_0.hdf"), "new\r\n\x01");

    ftp.request([dir](FtpClientThread& thread) { thread.onRemoveFile(dir, QStringLiteral("Old_2016_1_1_0_0.xml")); });
    EXPECT_EQ(ftp.events.next(), QStringLiteral("actionFinished"));

    // The update removes the file under the old name and stores the data under the new one, as the
    // checks below confirm.
    ftp.request([dir](FtpClientThread& thread) {
        thread.onUpdateFile("newer", dir, QStringLiteral("New_2017_1_1_0_0.hdf"),
                            QStringLiteral("New_2018_1_1_0_0.hdf"));
    });
    EXPECT_EQ(ftp.events.next(), QStringLiteral("actionFinished"));

    EXPECT_EQ(ftp.listFolder(dir), "fileList " + dir + " [\"New_2018_1_1_0_0.hdf\", \"\"]");
    EXPECT_EQ(readFile("SpeakerTunings/New_2018_1_1_0_0.hdf"), "newer");
    EXPECT_FALSE(exists("SpeakerTunings/Old_2016_1_1_0_0.xml"));
    EXPECT_FALSE(exists("SpeakerTunings/New_2017_1_1_0_0.hdf"));

    // One result per request, nothing more (one actionFinished for the whole update).
    EXPECT_EQ(ftp.listFolder(QStringLiteral("/AmplifierData")), QStringLiteral("fileList /AmplifierData []"));
    // Signals arrive in order, so a stray one from an earlier request would have come before this
    // listing and been taken in its place.
    EXPECT_EQ(ftp.events.events.size(), ftp.events.taken);
}

TEST_F(FtpClientThreadServerTest, AWrongPasswordIsALoginFailureAndNeverConnects)
{
    RunningFtpThread ftp;
    const QString event = ftp.connectTo(server->port(), server->user(), server->password() + "-wrong");
    // Only the prefix is fixed; the rest of the message is the server's own wording.
    EXPECT_TRUE(event.startsWith(QStringLiteral("error Login failed: "))) << event.toStdString();
    // Whatever else arrives, no connected: it would have come before the failure.
    EXPECT_FALSE(ftp.events.events.contains(QStringLiteral("connected")));
}

TEST_F(FtpClientThreadServerTest, AMissingFolderFailsTheChangeAndDropsTheTransferBehindIt)
{
    RunningFtpThread ftp;
    connectAndLogIn(ftp);
    ftp.request([](FtpClientThread& thread) { thread.onGetFile(QStringLiteral("/Missing"), QStringLiteral("a.xml")); });
    const QString event = ftp.events.next();
    // The folder is changed before the transfer, so the error names that step and not the
    // download.
    EXPECT_TRUE(event.startsWith(QStringLiteral("error Change directory failed: "))) << event.toStdString();
    // The connection is still good for the next request.
    EXPECT_EQ(ftp.listFolder(QStringLiteral("/AmplifierData")), QStringLiteral("fileList /AmplifierData []"));
    const QStringList commands = log();
    EXPECT_FALSE(commands.contains(QStringLiteral("RETR a.xml")));
    // The first two entries are the login. After the failed CWD comes the CWD of the next request,
    // with no TYPE or PASV of the dropped download between them.
    EXPECT_EQ(commands.mid(2), (QStringList{"CWD /Missing", "CWD /AmplifierData", "TYPE A", "PASV", "NLST"}));
}

TEST_F(FtpClientThreadServerTest, ConnectingAgainWhileLoggedInQuitsBeforeTheNewLogin)
{
    RunningFtpThread ftp;
    connectAndLogIn(ftp);
    // One request causes two events here. The first reports the end of the old session, the second
    // the new login.
    EXPECT_EQ(ftp.connectTo(server->port(), server->user(), server->password()), QStringLiteral("disconnected"));
    EXPECT_EQ(ftp.events.next(), QStringLiteral("connected"));
    // The server's log masks the password, so the expected lines do too.
    EXPECT_EQ(log(),
              (QStringList{"USER " + server->user(), "PASS ******", "QUIT", "USER " + server->user(), "PASS ******"}));
}

TEST_F(FtpClientThreadServerTest, ANameWithALineBreakIsRefusedAndSendsNothing)
{
    writeFile("SpeakerTunings/Keep.xml", "keep");
    RunningFtpThread ftp;
    connectAndLogIn(ftp);
    // Put unchecked into a command, this text would make two lines, the second deleting the file
    // that must survive.
    const QString bad = QStringLiteral("x.xml\r\nDELE Keep.xml");
    const QString dir = QStringLiteral("/SpeakerTunings");
    ftp.request([=](FtpClientThread& thread) { thread.onRequestFileList(dir + "\r\nDELE Keep.xml"); });
    // The folder name is refused before a CWD is sent, so the error names the listing and not a
    // failed change of folder.
    EXPECT_EQ(ftp.events.next(), QStringLiteral("error File listing failed: invalid name"));
    ftp.request([=](FtpClientThread& thread) { thread.onGetFile(dir, bad); });
    EXPECT_EQ(ftp.events.next(), QStringLiteral("error File download failed: invalid name"));
    ftp.request([=](FtpClientThread& thread) { thread.onPutFile("x", dir, bad); });
    EXPECT_EQ(ftp.events.next(), QStringLiteral("error File upload failed: invalid name"));
    ftp.request([=](FtpClientThread& thread) { thread.onRemoveFile(dir, bad); });
    EXPECT_EQ(ftp.events.next(), QStringLiteral("error File remove failed: invalid name"));
    // The old name is valid and only the new one is bad. The file must still be there afterwards,
    // so the update has to check both names before it removes anything.
    ftp.request([=](FtpClientThread& thread) { thread.onUpdateFile("x", dir, QStringLiteral("Keep.xml"), bad); });
    EXPECT_EQ(ftp.events.next(), QStringLiteral("error File upload failed: invalid name"));
    // A good request after them reaches the server first.
    EXPECT_EQ(ftp.listFolder(dir), "fileList " + dir + " [\"Keep.xml\", \"\"]");
    // After the two login lines the log holds just the commands of the good listing, so none of
    // the five refused requests reached the server.
    EXPECT_EQ(log().mid(2), (QStringList{"CWD /SpeakerTunings", "TYPE A", "PASV", "NLST"}));
}

TEST_F(FtpClientThreadServerTest, AFailedUpdateDropsItsUploadAndALaterRemovalStillFinishes)
{
    writeFile("SpeakerTunings/Present.xml", "here");
    RunningFtpThread ftp;
    connectAndLogIn(ftp);
    const QString dir = QStringLiteral("/SpeakerTunings");
    // The old file does not exist, so the removal fails first and the upload queued behind it is
    // dropped.
    ftp.request([dir](FtpClientThread& thread) {
        thread.onUpdateFile("new", dir, QStringLiteral("Absent.xml"), QStringLiteral("New.xml"));
    });
    const QString event = ftp.events.next();
    EXPECT_TRUE(event.startsWith(QStringLiteral("error File remove failed: "))) << event.toStdString();
    ftp.request([dir](FtpClientThread& thread) { thread.onRemoveFile(dir, QStringLiteral("Present.xml")); });
    // Shows that the failed update leaves nothing behind that would swallow the result of a later
    // request.
    EXPECT_EQ(ftp.events.next(), QStringLiteral("actionFinished"));
    // Checked once the later removal is done, so an upload still waiting in the queue would have
    // run by now.
    EXPECT_FALSE(exists("SpeakerTunings/New.xml"));
    EXPECT_FALSE(exists("SpeakerTunings/Present.xml"));
}

} // namespace
