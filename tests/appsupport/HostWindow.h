#pragma once

#include "appsupport/ClientSandbox.h"
#include "appsupport/MainWindowDriver.h"
#include "store/AppDataStore.h"

#include <functional>
#include <memory>
#include <string>

class Zq8Settings;

namespace KstTest {

// The real main window of a client in a sandbox of its own that connects to a
// model host the test runs: the console port is the host's, and the window opens
// on the discovery page (which then does not start the offline processor). The
// data store is published to the pages until the main view makes its own. Ended,
// the link is disconnected before the window, the store and the sandbox go.
class HostWindow
{
public:
    // moreSettings sets what the suite needs besides, before the window is made.
    explicit HostWindow(int consolePort, const std::function<void(Zq8Settings&)>& moreSettings = {});
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    MainWindowDriver& driver() { return *m_driver; }
    // Connects the link to the host's 127.0.0.1 as user ("name password") unless
    // it is ready; true once it is.
    bool connectAs(const std::string& user);
    // The data store the pages use: the main view's own once it makes one, else
    // the one published under the same name.
    AppDataStore* store() const;

private:
    std::unique_ptr<ClientSandbox> m_sandbox;
    std::unique_ptr<AppDataStore> m_store;
    std::unique_ptr<MainWindowDriver> m_driver;
};

} // namespace KstTest
