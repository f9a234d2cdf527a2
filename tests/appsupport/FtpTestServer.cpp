/*
 * Runs a Python FTP server as a child process over a fresh folder and learns its port from the
 * first line it prints. The constructor blocks until that line or the timeout; without a port it
 * does not throw but leaves the port 0 and keeps the output.
 */
#include "appsupport/FtpTestServer.h"

#include "appsupport/ChildProcess.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QRandomGenerator>

namespace KstTest {

FtpTestServer::FtpTestServer(int idleSeconds)
    : m_home(makeTempFolder("ftp-test-server"))
    , m_root(m_home / "root")
    , m_log(m_home / "commands.log")
    , m_user(QStringLiteral("tuner"))
    , m_password(QString::number(QRandomGenerator::global()->generate64(), 16))
{
    std::filesystem::create_directory(m_root);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral(MORAVEX_FTP_TEST_SERVER), QString::fromStdString(m_root.string()), m_user,
                          m_password, QString::fromStdString(m_log.string())};
    if (idleSeconds > 0)
        arguments.append(QString::number(idleSeconds));
    m_process.start(QStringLiteral(MORAVEX_PYTHON3), arguments);
    const QByteArray output = readFirstLine(m_process, StartTimeoutMs);
    m_output = QString::fromUtf8(output);
    if (m_process.state() != QProcess::Running)
        m_output += m_process.errorString();
    // "port 40021\n" leaves "40021\n" after mid(5), trimmed to 40021; text that is no number gives
    // 0, which counts as not started.
    if (output.startsWith("port "))
        m_port = static_cast<quint16>(output.mid(5).trimmed().toUInt());
}

FtpTestServer::~FtpTestServer()
{
    stopChildProcess(m_process);
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
}

QStringList FtpTestServer::commandLog() const
{
    QFile file(QString::fromStdString(m_log.string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The log's final line end makes split add an empty last entry: "A\nB\n" gives three parts,
    // two kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace KstTest
