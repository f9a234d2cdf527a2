#include "controls/Zq8TextSV.h"

#include "link/TCPAdaptor.h"

#include <QDebug>

Zq8TextSV::Zq8TextSV(QObject* parent)
    : Zq8Control(parent)
{
    setEntityName(QStringLiteral("TSV"));
    setRequestsInTextForm(true);
    m_throttle.setSingleShot(true);
    connect(this, &Zq8TextSV::valueChanged, this, &Zq8TextSV::onValueChanged);
    connect(&m_throttle, &QTimer::timeout, this, &Zq8TextSV::onThrottleTimeOut);
}

Zq8TextSV::~Zq8TextSV()
{
    m_throttle.stop();
}

void Zq8TextSV::setValue(const QString& value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged(value);
}

void Zq8TextSV::send(const QString& command, const QString& value)
{
    TCPAdaptor::instance()->sendRequest(textRequest(command, value));
}

void Zq8TextSV::sendDataRequest()
{
    send(isMeter() ? QStringLiteral("asyncget") : QStringLiteral("sub"));
}

void Zq8TextSV::subscribe()
{
    sendDataRequest();
}

void Zq8TextSV::cancelSubscription()
{
    send(QStringLiteral("unsub"));
}

void Zq8TextSV::handleDataAvailable(DataFromDevice data)
{
    if (data.command == QLatin1String("unsubr"))
        return;
    // Stored first, so the change it brings is not written back.
    m_lastDeviceValue = data.value;
    setValue(data.value);
    m_readAllowed = true;
}

void Zq8TextSV::onValueChanged(QString data)
{
    if (data != m_lastDeviceValue)
        send(QStringLiteral("set"), m_value);
}

void Zq8TextSV::setValueWithoutFeedback(QString a)
{
    if (!m_throttle.isActive())
        m_throttle.start(ThrottleMs);
    m_pendingValue = a;
}

void Zq8TextSV::onThrottleTimeOut()
{
    send(QStringLiteral("set"), m_pendingValue);
}

void Zq8TextSV::requestValue()
{
    if (!m_readAllowed)
        return;
    send(QStringLiteral("asyncget"));
    m_readAllowed = false;
    // Cleared without a signal, so the answer is announced even when unchanged.
    m_value.clear();
}

void Zq8TextSV::onResendDataRequest(bool send)
{
    if (!send || !TCPAdaptor::instance()->isReady() || poName().isEmpty() || svName().isEmpty())
        return;
    qDebug().noquote() << "resubscribing to " + poName() + ":" + svName();
    sendDataRequest();
}
