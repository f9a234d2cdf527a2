#include "appsupport/LinkTest.h"

#include "appsupport/EventWait.h"
#include "appsupport/SharedModelHost.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QSignalSpy>

namespace KstTest {

void LinkTest::connectLink(quint16 port, const QString& address, const QString& password)
{
    Zq8Settings settings;
    settings.setValue(SettingsKeys::ConsolePort, QString::number(port));
    settings.setValue(SettingsKeys::CurrentDeviceAddress, address);
    settings.setValue(SettingsKeys::CurrentDevicePassword, password);
    link->doConnect();
}

bool LinkTest::loginToHost()
{
    QSignalSpy ready(link.get(), &TCPAdaptor::oxaNetReady);
    connectLink(SharedModelHost::get().port(), QStringLiteral("127.0.0.1"),
                QString::fromStdString(SharedModelHost::user()));
    return waitUntil([&ready] { return !ready.isEmpty(); }) && link->isReady();
}

} // namespace KstTest
