/*
 * Points a console link at a server through the settings, plays the console's side of the login or
 * waits for the shared host's, and ends the connection. The link works asynchronously, so the
 * steps that need an outcome wait for its signal or its state.
 */
#include "appsupport/LinkTest.h"

#include "appsupport/EventWait.h"
#include "appsupport/ScriptedConsoleServer.h"
#include "appsupport/SharedModelHost.h"
#include "settings/NetworkSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QSignalSpy>

namespace KstTest {

void connectLink(TCPAdaptor& link, quint16 port, const QString& password, const QString& address)
{
    // doConnect takes no arguments, so the settings must be written before it is called.
    Zq8Settings settings;
    settings.setValue(SettingsKeys::ConsolePort, QString::number(port));
    settings.setValue(SettingsKeys::CurrentDeviceAddress, address);
    settings.setValue(SettingsKeys::CurrentDevicePassword, password);
    link.doConnect();
}

bool acceptLogin(ScriptedConsoleServer& server)
{
    server.greet();
    QByteArray login;
    if (!server.waitForLine(login))
        return false;
    server.send("connect logged in as " + NetworkSettings::consoleUser().toUtf8() + "\r\n");
    return true;
}

QByteArrayList sentLines(const QSignalSpy& sent)
{
    QByteArrayList lines;
    // A spy entry is the argument list of one emission; the line is its first argument.
    for (const QList<QVariant>& arguments : sent)
        lines.append(arguments.at(0).toByteArray());
    return lines;
}

bool disconnectLink(TCPAdaptor& link)
{
    // A connection still queued for the socket thread would start after a
    // call-off sent now: wait until the thread has taken it up (or it failed).
    if (!waitUntil([&link] { return link.isConnected() || !link.isConnecting(); }))
        return false;
    // The attempt failed or none was made, so there is nothing to end.
    if (!link.isConnected() && !link.isReady())
        return true;
    link.doDisconnect();
    return waitUntil([&link] { return !link.isConnected() && !link.isReady() && !link.isConnecting(); });
}

void LinkTest::connectLink(quint16 port, const QString& address, const QString& password)
{
    KstTest::connectLink(*link, port, password, address);
}

bool LinkTest::loginToHost()
{
    // Made before connecting, so that an early ready signal is not missed.
    QSignalSpy ready(link.get(), &TCPAdaptor::oxaNetReady);
    connectLink(SharedModelHost::get().port(), QStringLiteral("127.0.0.1"),
                QString::fromStdString(SharedModelHost::user()));
    return waitUntil([&ready] { return !ready.isEmpty(); }) && link->isReady();
}

} // namespace KstTest
