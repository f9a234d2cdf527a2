// The built application on an X server of the test's own, which then ends
// under it (a session that dies, a dropped remote display): the application
// ends within seconds, with status 0 and no thread of its own left, lets go of
// its console port and has stored the offline processor's state, as a close of
// its window would, a reader holding the presets database for a few seconds
// or not; so it does while a console peer recalls presets back to back, its
// link busy with what each recall sends.

#include "StoredOfflinePreset.h"
#include "appsupport/ChildProcess.h"
#include "appsupport/ClientProcessTest.h"
#include "appsupport/EventWait.h"
#include "appsupport/HeldDatabase.h"
#include "support/JsonRpcReply.h"
#include "support/LoopbackPeer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// An Xvfb that picks a free display itself (-displayfd) and listens on its
// local socket only.
class OwnXServer
{
public:
    OwnXServer()
    {
        int pipeEnds[2] = {-1, -1};
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server writes its display number to descriptor 3.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 3);
        const char* arguments[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                                   nullptr};
        if (::posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(arguments), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        std::string number;
        pollfd readable = {pipeEnds[0], POLLIN, 0};
        while (m_pid > 0 && number.find('\n') == std::string::npos && ::poll(&readable, 1, 30000) == 1) {
            char buffer[16];
            const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            number.append(buffer, static_cast<size_t>(got));
        }
        ::close(pipeEnds[0]);
        if (number.find('\n') != std::string::npos)
            m_display = ":" + QString::fromStdString(number).trimmed();
    }
    ~OwnXServer() { end(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N"; empty when the server did not start.
    QString display() const { return m_display; }
    void end()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    QString m_display;
};

// The application on a display of its own, opened on the offline processor at
// the sandbox's console port.
class XServerLossTest : public KstTest::ClientProcessTest
{
protected:
    // Starts the application on the server's display and waits for its home screen.
    void startOn(const OwnXServer& server)
    {
        // The wait below reads the new run's log only.
        QFile::remove(sandbox.logFile());
        QProcessEnvironment environment = sandbox.environment();
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The exit leaves the application's objects to the process's end; the leak
        // check would only count them.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        application.setProcessEnvironment(environment);
        application.start(QStringLiteral(MORAVEX_CLIENT), QStringList());
        ASSERT_TRUE(application.waitForStarted(10000));
        ASSERT_TRUE(KstTest::waitUntil([this] { return log().contains("Entering state: HomeScreen"); }, 120000))
            << log().toStdString() << application.readAllStandardError().toStdString();
    }

    // Ends the server and waits for the application: it ends within the time, with status 0
    // once every thread of its own has ended.
    void loseTheDisplay(OwnXServer& server, int withinMs)
    {
        QElapsedTimer sinceTheServerEnded;
        server.end();
        sinceTheServerEnded.start();
        const bool ended = application.waitForFinished(withinMs);
        const qint64 took = sinceTheServerEnded.elapsed();
        KstTest::stopChildProcess(application);
        errors = application.readAllStandardError();
        ASSERT_TRUE(ended) << "still running after " << took << " ms";
        EXPECT_EQ(application.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(application.exitCode(), 0) << errors.right(4000).toStdString();
        EXPECT_TRUE(log().contains("every thread of the client has ended")) << log().right(4000).toStdString();
        // Nothing is used after its end on the way out (what the sanitizers of a test build see).
        EXPECT_FALSE(errors.contains("runtime error:") || errors.contains("Sanitizer")) << errors.toStdString();
    }

    // What the application wrote to its standard error.
    QByteArray errors;
};

const char* const CrossoverGain = R"(set "\\Preset\CrossoverIIR1\SV\Band_1_Gain" "%1")";

std::string setCrossoverGain(const QString& gain)
{
    return QString::fromLatin1(CrossoverGain).arg(gain).toStdString() + "\r\n";
}

TEST_F(XServerLossTest, TheApplicationEndsWithinSecondsHavingStoredTheOfflineProcessor)
{
    const struct
    {
        const char* name;
        // A viewer or a backup reading the presets database when the display goes.
        int readerSeconds;
        int withinMs;
    } cases[] = {
        {"nobody else at the database", 0, 5000},
        {"a reader holding the database for 3 s", 3, 10000},
    };
    for (const auto& loss : cases) {
        SCOPED_TRACE(loss.name);
        OwnXServer server;
        ASSERT_FALSE(server.display().isEmpty());
        ASSERT_NO_FATAL_FAILURE(startOn(server));

        // A change only the model's own store keeps.
        const QString gain = QStringLiteral("-%1.5dB").arg(loss.readerSeconds + 4);
        {
            std::unique_ptr<KstTest::LoopbackPeer> console = login();
            console->send(setCrossoverGain(gain));
            ASSERT_EQ(console->readLine().rfind("setr ", 0), 0u);
        }
        std::unique_ptr<KstTest::HeldDatabase> reader;
        if (loss.readerSeconds > 0) {
            reader = std::make_unique<KstTest::HeldDatabase>(
                QFile::encodeName(sandbox.applicationDataFolder() + "/Presets.db").toStdString(),
                KstTest::HeldDatabase::Lock::Reader, loss.readerSeconds);
            ASSERT_TRUE(reader->waitUntilHeld());
        }

        loseTheDisplay(server, loss.withinMs);

        QTcpServer formerConsole;
        EXPECT_TRUE(formerConsole.listen(QHostAddress::LocalHost, port));
        EXPECT_EQ(KstTest::storedOfflinePresetValue(sandbox, "CrossoverIIR1", "Band_1_Gain"), gain);
        if (reader) {
            QByteArray readerErrors;
            EXPECT_TRUE(reader->finish(readerErrors)) << readerErrors.toStdString();
        }
    }
}

// The display goes while a console peer recalls a preset back to back: every
// recall reaches the application's link as a burst of changes and a new
// configuration, so its socket thread is at work when the exit comes. Over a
// few starts, each ends normally with the recalled preset stored.
TEST_F(XServerLossTest, AmidAConsolePeersRecallsTheApplicationEndsHavingStoredTheOfflineProcessor)
{
    const int Tries = 3;
    const int MinimumRecalls = 10;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        SCOPED_TRACE("try " + std::to_string(attempt + 1));
        OwnXServer server;
        ASSERT_FALSE(server.display().isEmpty());
        ASSERT_NO_FATAL_FAILURE(startOn(server));

        // Preset 1 holds a gain the live state does not; each recall brings it back.
        const QString recalled = QStringLiteral("-%1.5dB").arg(attempt + 2);
        std::unique_ptr<KstTest::LoopbackPeer> console = login();
        console->send(setCrossoverGain(recalled));
        ASSERT_EQ(console->readLine().rfind("setr ", 0), 0u);
        const std::string stored =
            KstTest::requestFinalReply(*console, R"({"method":"Store","params":["1","Recalled"],"id":"s"})", "\"s\"");
        ASSERT_EQ(stored.rfind(R"({"error":null,)", 0), 0u) << stored;
        console->send(setCrossoverGain(QStringLiteral("-1.0dB")));
        ASSERT_EQ(console->readLine().rfind("setr ", 0), 0u);

        std::atomic<int> recalls{0};
        std::thread peer([&console, &recalls] {
            // Until the application's end closes the console.
            for (int id = 1;; ++id) {
                const std::string reply = KstTest::requestFinalReply(
                    *console, R"({"method":"Load","params":["1"],"id":)" + std::to_string(id) + "}",
                    std::to_string(id));
                if (reply.empty() || reply.back() != '\n')
                    return;
                ++recalls;
            }
        });
        const bool underLoad = KstTest::waitUntil([&recalls] { return recalls >= MinimumRecalls; }, 60000);
        loseTheDisplay(server, 10000);
        ::shutdown(console->fd(), SHUT_RDWR);
        peer.join();
        ASSERT_TRUE(underLoad) << recalls << " recalls";
        if (HasFailure())
            return;
        EXPECT_EQ(KstTest::storedOfflinePresetValue(sandbox, "CrossoverIIR1", "Band_1_Gain"), recalled)
            << "exit code " << application.exitCode() << ", " << recalls << " recalls\n"
            << errors.right(4000).toStdString();
    }
}

} // namespace
