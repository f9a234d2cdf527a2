#include "startup/LogMessageHandler.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTime>

#include <cstdio>
#include <stdexcept>

namespace {

// Never destroyed: every thread logs, however late the process ends.
QMutex& logMutex()
{
    static QMutex* const mutex = new QMutex();
    return *mutex;
}

QString& logPath()
{
    static QString* const path = new QString();
    return *path;
}

QString levelWord(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
        return QStringLiteral("Warning");
    case QtCriticalMsg:
        return QStringLiteral("Error  ");
    case QtInfoMsg:
        return QStringLiteral("Info   ");
    default:
        return QStringLiteral("Debug  ");
    }
}

// The signature without the function's scope and return type: "void
// TCPAdaptor::doConnect()" shows "doConnect()". Scopes inside the parameter
// list stay ("f(std::string)"); a signature without a scope stays whole.
QString functionField(const char* function)
{
    const QString signature = QString::fromUtf8(function);
    const int parameters = signature.indexOf(QLatin1Char('('));
    const int scope = signature.lastIndexOf(QLatin1String("::"), parameters < 0 ? -1 : parameters);
    return scope < 0 ? signature : signature.mid(scope + 2);
}

} // namespace

void setLogFile(const QString& path)
{
    QMutexLocker lock(&logMutex());
    logPath() = path;
}

QString logFile()
{
    QMutexLocker lock(&logMutex());
    return logPath();
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
        throw std::runtime_error(message.toLocal8Bit().toStdString());
    const QString line = QStringLiteral("%1: %2 [%3: %4: %5] %6\n")
                             .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz")), levelWord(type),
                                  QFileInfo(QString::fromUtf8(context.file)).fileName(),
                                  functionField(context.function), QString::number(context.line), message);
    QMutexLocker lock(&logMutex());
    if (logPath().isEmpty())
        return;
    const QByteArray bytes = line.toUtf8();
    QFile file(logPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text) && file.write(bytes) == bytes.size()
        && file.flush())
        return;
    // A log that cannot take the line (its disk full): standard error has it at least.
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}
