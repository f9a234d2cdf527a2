/*
 * Builds the processor list on DiscoveryListModel by giving it a DiscoveredDevicesProvider. Calls
 * about a typed address go straight to that provider, and its two verdict signals are passed on as
 * the model's own. The short constructor fills in the application-wide watchdog, interfaces and
 * reply window.
 */
#include "discovery/DiscoveredDevicesModel.h"

#include "discovery/ClientConnectionWatchDog.h"
#include "discovery/DiscoveredDevicesProvider.h"

namespace {

int& screensReplyWindowMs()
{
    // Handed out by reference so the setter can write it. Models receive it by value, so a later
    // change leaves existing ones alone.
    static int replyWindowMs = DiscoveredDevicesProvider::ReplyWindowMs;
    return replyWindowMs;
}

} // namespace

DiscoveredDevicesModel::DiscoveredDevicesModel(QObject* parent)
    : DiscoveredDevicesModel(ClientConnectionWatchDog::instance(), screensReplyWindowMs(),
                             NetworkInterfaces::application(), parent)
{
}

int DiscoveredDevicesModel::defaultReplyWindowMs()
{
    return screensReplyWindowMs();
}

void DiscoveredDevicesModel::setDefaultReplyWindowMs(int replyWindowMs)
{
    screensReplyWindowMs() = replyWindowMs;
}

DiscoveredDevicesModel::DiscoveredDevicesModel(ClientConnectionWatchDog* watchdog, int replyWindowMs,
                                               std::shared_ptr<const NetworkInterfaces> interfaces, QObject* parent)
    : DiscoveryListModel(watchdog, true, parent)
    , m_provider(new DiscoveredDevicesProvider(this, replyWindowMs, std::move(interfaces)))
{
    // Done in the body because the base class is constructed before m_provider exists.
    attach(m_provider);
    connect(m_provider, &DiscoveredDevicesProvider::moravexConfirmed, this, &DiscoveredDevicesModel::moravexConfirmed);
    connect(m_provider, &DiscoveredDevicesProvider::invalidIPForMoravex, this,
            &DiscoveredDevicesModel::invalidIPForMoravex);
}

void DiscoveredDevicesModel::getDeviceDetailsForIP(QString ipAddress)
{
    m_provider->getDeviceDetailsForIP(ipAddress);
}

void DiscoveredDevicesModel::ignoreDeviceDetailsResponse()
{
    m_provider->ignoreDeviceDetailsResponse();
}

void DiscoveredDevicesModel::waitForPassword()
{
    m_provider->waitForPassword();
}
