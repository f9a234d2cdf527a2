#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <filesystem>

namespace KstTest {

// A real HTTP server for the client tests: the system Python's http.server as a
// child process on 127.0.0.1 at a port the system picks, serving a fresh folder.
// Start one per test suite; it stops, and its folders go, with the object.
class HttpTestServer
{
public:
    static constexpr int StartTimeoutMs = 30000;

    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool started() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // What the process wrote before it listened, or why it did not start.
    QString startupOutput() const { return m_output; }

    // The served folder ("/" on the server).
    std::filesystem::path root() const { return m_root; }
    // "http://127.0.0.1:<port>" and the path.
    QUrl url(const QString& path) const;
    QString baseUrl() const;
    // Writes a file below the served folder, making its folders.
    void put(const QString& path, const QByteArray& content) const;
    void remove(const QString& path) const;

    // The path of every request received so far, in order.
    QStringList requestedPaths() const;

private:
    std::filesystem::path m_home;
    std::filesystem::path m_root;
    std::filesystem::path m_log;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_output;
};

} // namespace KstTest
