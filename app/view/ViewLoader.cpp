#include "view/ViewLoader.h"

#include "link/TCPAdaptor.h"

#include <QDebug>

namespace {

ViewLoader* applicationView = nullptr;

} // namespace

ViewLoader::ViewLoader(QObject* parent)
    : QObject(parent)
{
    applicationView = this;
    TCPAdaptor* link = TCPAdaptor::instance();
    connect(link, &TCPAdaptor::oxaNetReady, this, &ViewLoader::onOxaNetReady);
    // A processor that is gone never keeps the window from closing.
    connect(link, &TCPAdaptor::disconnected, this, [this] { setAppBusyPreventClose(false); });
    connect(link, &TCPAdaptor::connectionLost, this, [this] { setAppBusyPreventClose(false); });
}

ViewLoader::~ViewLoader()
{
    if (applicationView == this)
        applicationView = nullptr;
}

ViewLoader* ViewLoader::instance()
{
    return applicationView;
}

void ViewLoader::addValidationModeReceiver(ValidationModeReceiver receiver)
{
    m_validationModeReceivers.push_back(std::move(receiver));
}

void ViewLoader::setAppBusyPreventClose(bool prevent)
{
    if (m_appBusyPreventClose == prevent)
        return;
    m_appBusyPreventClose = prevent;
    TCPAdaptor::instance()->setAppBusy(prevent);
    emit appBusyPreventCloseChanged(prevent);
    emit resendDataRequest(!prevent);
}

void ViewLoader::setOfflineMode(bool offline)
{
    if (m_offlineMode == offline)
        return;
    if (!offline)
        emit stopOfflineModel();
    m_offlineMode = offline;
    emit offlineModeChanged(offline);
}

void ViewLoader::setValidationMode(bool validationMode)
{
    if (m_validationMode == validationMode)
        return;
    m_validationMode = validationMode;
    for (const ValidationModeReceiver& receiver : m_validationModeReceivers)
        receiver(validationMode);
    emit validationModeChanged(validationMode);
}

void ViewLoader::onOxaNetReady()
{
    emit switchToHomeScreen();
}

void ViewLoader::onRemoteConnectionLost()
{
    if (!m_offlineMode)
        return;
    setOfflineMode(false);
    emit stopOfflineModel();
}

void ViewLoader::onClientConnectionLost() {}

void ViewLoader::onOfflineModelStarted()
{
    qDebug() << "Offline model started.";
    TCPAdaptor* link = TCPAdaptor::instance();
    link->doDisconnect();
    link->doConnect();
}

void ViewLoader::onOfflineModelStopped()
{
    qDebug() << "Offline model stopped.";
}
