#pragma once

#include "appsupport/EventWait.h"
#include "appsupport/MainWindowDriver.h"

#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>

namespace KstTest {

// Configuration mode's Apply, watched from before the click until the window
// is done with it: the processor is busy while it takes the configuration,
// and once it is not the window makes the home page again. Until then a click
// may reach the page about to go (configuration mode opened there is lost).
class AppliedConfiguration
{
public:
    explicit AppliedConfiguration(const MainWindowDriver& driver)
        : m_driver(driver), m_page(driver.page()), m_busy(driver.find(QStringLiteral("main")), SIGNAL(deviceBusyChanged()))
    {
    }

    // The overlay gone, the processor not busy and, where the window saw it
    // busy, the home page made again.
    bool taken(int timeoutMs = 30000) const
    {
        return waitUntil(
            [this] {
                if (m_driver.find(QStringLiteral("config.overlay")) || m_driver.property("main", "deviceBusy").toBool())
                    return false;
                if (m_busy.isEmpty())
                    return true;
                const QQuickItem* shown = m_driver.page();
                return shown && (m_page.isNull() || shown != m_page.data())
                       && m_driver.pageFile() == QLatin1String("Zq8HomeScreen.qml");
            },
            timeoutMs);
    }

private:
    const MainWindowDriver& m_driver;
    QPointer<QQuickItem> m_page;
    QSignalSpy m_busy;
};

} // namespace KstTest
