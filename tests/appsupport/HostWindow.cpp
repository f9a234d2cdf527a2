/*
 * Builds a client main window over a sandbox and a data store, logs its link in on demand, and
 * takes it all down in reverse order. The connection belongs to the shared TCPAdaptor::instance(),
 * not to a member, so the destructor has to end it explicitly.
 */
#include "appsupport/HostWindow.h"

#include "appsupport/EventWait.h"
#include "link/TCPAdaptor.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QQuickItem>

namespace KstTest {

HostWindow::HostWindow(int consolePort, const std::function<void(Zq8Settings&)>& moreSettings)
    : m_sandbox(std::make_unique<ClientSandbox>())
{
    Zq8Settings settings;
    settings.setValue(SettingsKeys::ConsolePort, QString::number(consolePort));
    settings.setValue(QStringLiteral("Startup/Processor"), QStringLiteral("discovery"));
    if (moreSettings)
        moreSettings(settings);
    // The window's context objects hold a raw pointer to this store, so the store is made before
    // the window and released after it.
    m_store = std::make_unique<AppDataStore>();
    m_driver = std::make_unique<MainWindowDriver>(
        std::vector<ViewLoader::ContextObject>{{QStringLiteral("appDataStore"), m_store.get()}});
}

HostWindow::~HostWindow()
{
    TCPAdaptor::instance()->doDisconnect();
    waitUntil([] { return !TCPAdaptor::instance()->isConnected() && !TCPAdaptor::instance()->isReady(); });
    m_driver.reset();
    m_store.reset();
    m_sandbox.reset();
}

bool HostWindow::connectAs(const std::string& user)
{
    if (TCPAdaptor::instance()->isReady())
        return true;
    m_driver->sendGuiSignal("ConnectDevice", "127.0.0.1:" + QString::fromStdString(user));
    return waitUntil([] { return TCPAdaptor::instance()->isReady(); });
}

AppDataStore* HostWindow::store() const
{
    auto* own = m_driver->root()->findChild<AppDataStore*>();
    return own ? own : m_store.get();
}

} // namespace KstTest
