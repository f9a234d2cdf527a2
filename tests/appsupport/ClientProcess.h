#pragma once

#include "appsupport/ClientSandbox.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

namespace KstTest {

// Starts the built client as a process in the sandbox's home, on that Qt platform.
inline void startClientProcess(QProcess& process, const ClientSandbox& sandbox, const QString& program,
                               const QString& platform)
{
    QProcessEnvironment environment = sandbox.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(environment);
    process.start(program, QStringList());
}

// What the client has logged in the sandbox so far ("ui.log").
inline QByteArray clientLog(const ClientSandbox& sandbox)
{
    QFile file(sandbox.logFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace KstTest
