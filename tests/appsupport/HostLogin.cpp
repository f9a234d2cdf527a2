/*
 * Writes the shared model host's port, address and password into the settings, then connects the
 * link and waits for its ready signal.
 */
#include "appsupport/HostLogin.h"

#include "appsupport/EventWait.h"
#include "appsupport/SharedModelHost.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QSignalSpy>

namespace KstTest {

bool logInToSharedHost(TCPAdaptor& link)
{
    Zq8Settings settings;
    settings.setValue(SettingsKeys::ConsolePort, QString::number(SharedModelHost::get().port()));
    settings.setValue(SettingsKeys::CurrentDeviceAddress, QStringLiteral("127.0.0.1"));
    settings.setValue(SettingsKeys::CurrentDevicePassword, QString::fromStdString(SharedModelHost::user()));
    // The spy is made before doConnect, so a ready signal sent during that call still counts.
    QSignalSpy ready(&link, &TCPAdaptor::oxaNetReady);
    link.doConnect();
    return waitUntil([&ready] { return !ready.isEmpty(); }) && link.isReady();
}

} // namespace KstTest
