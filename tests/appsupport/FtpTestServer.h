#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace KstTest {

// A real FTP server for the client tests (pyftpdlib, tests/appsupport/ftptestserver.py)
// as a child process: 127.0.0.1 at a free port, one throw-away account with every
// right over a fresh folder, every command line it receives logged. Start one per
// test suite; it stops, and its folders go, with the object.
class FtpTestServer
{
public:
    static constexpr int StartTimeoutMs = 30000;

    // idleSeconds: how long a session may stay silent before the server closes
    // it; 0 keeps the server's own (five minutes).
    explicit FtpTestServer(int idleSeconds = 0);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    bool started() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // What the process wrote before it listened, or why it did not start.
    QString startupOutput() const { return m_output; }

    QString user() const { return m_user; }
    QString password() const { return m_password; }
    // The account's folder ("/" on the server).
    std::filesystem::path root() const { return m_root; }

    // Every command line the server has received, in order, passwords masked.
    QStringList commandLog() const;

private:
    std::filesystem::path m_home;
    std::filesystem::path m_root;
    std::filesystem::path m_log;
    QString m_user;
    QString m_password;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_output;
};

} // namespace KstTest
