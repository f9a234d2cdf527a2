/*
 * Runs Python's http.server as a child process over a temporary folder and learns its port from
 * the first line it prints. Files are put and removed directly on disk, so a change needs no
 * restart, and the requests are read back from the server's log file.
 */
#include "appsupport/HttpTestServer.h"

#include "appsupport/ChildProcess.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace KstTest {

HttpTestServer::HttpTestServer()
    : m_home(makeTempFolder("http-test-server"))
    , m_root(m_home / "root")
    , m_log(m_home / "requests.log")
{
    std::filesystem::create_directory(m_root);
    // The request log goes to standard error; a file keeps it out of the test's output.
    m_process.setStandardErrorFile(QString::fromStdString(m_log.string()));
    // Port 0: the system picks a free one, and the server prints it.
    m_process.start(QStringLiteral(MORAVEX_PYTHON3),
                    {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                     QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"),
                     QString::fromStdString(m_root.string()), QStringLiteral("0")});
    // Python's -u leaves its output unbuffered, so this line arrives while the server goes on
    // running.
    m_output = QString::fromUtf8(readFirstLine(m_process, StartTimeoutMs));
    static const QRegularExpression portPattern(QStringLiteral(" port ([0-9]+) "));
    const QRegularExpressionMatch match = portPattern.match(m_output);
    // Without a running process and a port in its output, m_port stays 0 and started() is false.
    if (m_process.state() == QProcess::Running && match.hasMatch())
        m_port = static_cast<quint16>(match.captured(1).toUInt());
}

HttpTestServer::~HttpTestServer()
{
    // The child stops first, as it serves from and logs into the folder removed next.
    stopChildProcess(m_process);
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
}

QString HttpTestServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QUrl HttpTestServer::url(const QString& path) const
{
    return QUrl(baseUrl() + path);
}

void HttpTestServer::put(const QString& path, const QByteArray& content) const
{
    // The path is appended as it is, so it must begin with a slash, as in "/a/b.txt".
    const QString file = QString::fromStdString(m_root.string()) + path;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(content);
}

void HttpTestServer::remove(const QString& path) const
{
    QFile::remove(QString::fromStdString(m_root.string()) + path);
}

QStringList HttpTestServer::requestedPaths() const
{
    QFile file(QString::fromStdString(m_log.string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A log line: 127.0.0.1 - - [date] "GET /path HTTP/1.1" 200 -
    static const QRegularExpression request(QStringLiteral("\"[A-Z]+ ([^ ]+) HTTP/[0-9.]+\""));
    QStringList paths;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The target is kept as sent, query included: "GET /a?x=1 HTTP/1.1" gives "/a?x=1". Lines
        // without a quoted request are skipped.
        const QRegularExpressionMatch match = request.match(line);
        if (match.hasMatch())
            paths.append(match.captured(1));
    }
    return paths;
}

} // namespace KstTest
