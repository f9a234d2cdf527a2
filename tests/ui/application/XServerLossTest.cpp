// The built application on an X server of the test's own, which then ends
// under it (a session that dies, a dropped remote display): the application
// ends within seconds, lets go of its console port and has stored the offline
// processor's state, as a close of its window would.

#include "StoredOfflinePreset.h"
#include "appsupport/ChildProcess.h"
#include "appsupport/ClientSandbox.h"
#include "appsupport/EventWait.h"
#include "appsupport/UnusedPort.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"
#include "support/LoopbackPeer.h"
#include "users/UserTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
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

TEST(XServerLossTest, TheApplicationEndsWithinSecondsHavingStoredTheOfflineProcessor)
{
    KstTest::ClientSandbox sandbox;
    const quint16 port = KstTest::unusedPort();
    {
        Zq8Settings settings;
        settings.setValue(SettingsKeys::DiscoveryTargets, QStringLiteral("127.0.0.1>127.0.0.1"));
        settings.setValue(SettingsKeys::ConsolePort, QString::number(port));
    }
    OwnXServer server;
    ASSERT_FALSE(server.display().isEmpty());

    QProcess application;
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
    const auto log = [&sandbox] {
        QFile file(sandbox.logFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_TRUE(KstTest::waitUntil([&log] { return log().contains("Entering state: HomeScreen"); }, 120000))
        << log().toStdString() << application.readAllStandardError().toStdString();

    // A change only the model's own store keeps.
    {
        const std::string user = Kst::UserTable::getBuiltInCredential();
        KstTest::LoopbackPeer console(port);
        ASSERT_EQ(console.read(16), "Oxanet Console\r\n");
        console.send("connect " + user + " " + user + "\r\n");
        ASSERT_EQ(console.readLine(), "connect logged in as " + user + "\n");
        console.send(R"(set "\\Preset\CrossoverIIR1\SV\Band_1_Gain" "-4.5dB")" "\r\n");
        ASSERT_EQ(console.readLine().rfind("setr ", 0), 0u);
    }

    QElapsedTimer sinceTheServerEnded;
    server.end();
    sinceTheServerEnded.start();
    const bool ended = application.waitForFinished(5000);
    const qint64 took = sinceTheServerEnded.elapsed();
    KstTest::stopChildProcess(application);
    ASSERT_TRUE(ended) << "still running after " << took << " ms";
    EXPECT_EQ(application.exitStatus(), QProcess::NormalExit) << application.readAllStandardError().toStdString();

    QTcpServer formerConsole;
    EXPECT_TRUE(formerConsole.listen(QHostAddress::LocalHost, port));
    EXPECT_EQ(KstTest::storedOfflinePresetValue(sandbox, "CrossoverIIR1", "Band_1_Gain"), QStringLiteral("-4.5dB"));
}

} // namespace
