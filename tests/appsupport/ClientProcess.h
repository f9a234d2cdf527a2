#pragma once

#include "appsupport/ClientSandbox.h"
#include "appsupport/UnusedPort.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

namespace KstTest {

// Writes the settings under which the application, started in the sandbox, looks
// for processors on 127.0.0.1 only and serves its offline processor's console at
// a free loopback port; that port.
inline quint16 aimAtLoopback()
{
    const quint16 port = unusedPort();
    Zq8Settings settings;
    settings.setValue(SettingsKeys::DiscoveryTargets, QStringLiteral("127.0.0.1>127.0.0.1"));
    settings.setValue(SettingsKeys::ConsolePort, QString::number(port));
    return port;
}

// Starts the built client as a process in the sandbox's home, on that Qt
// platform, with the variables changed given.
inline void startClientProcess(QProcess& process, const ClientSandbox& sandbox, const QString& program,
                               const QString& platform, const QProcessEnvironment& changed = QProcessEnvironment())
{
    QProcessEnvironment environment = sandbox.environment();
    environment.insert(changed);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // The offscreen platform has no GL.
    if (platform == QLatin1String("offscreen"))
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    process.setProcessEnvironment(environment);
    process.start(program, QStringList());
}

// The client a benchmark runs: the one built beside it, or another (a release
// build, say) that MORAVEX_CLIENT in the environment names.
inline QString clientToRun(const QString& built)
{
    const QString chosen = qEnvironmentVariable("MORAVEX_CLIENT");
    return chosen.isEmpty() ? built : chosen;
}

// What the client has logged in the sandbox so far ("ui.log").
inline QByteArray clientLog(const ClientSandbox& sandbox)
{
    QFile file(sandbox.logFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace KstTest
