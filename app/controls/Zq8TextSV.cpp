#include "controls/Zq8TextSV.h"

#include "link/TCPAdaptor.h"


Zq8TextSV::Zq8TextSV(QObject* parent)
    : Zq8Control(parent)
{
    setEntityName(QStringLiteral("TSV"));
    setRequestForm(QString());
    usePaceTimer([this] { onThrottleTimeOut(); });
    connect(this, &Zq8TextSV::valueChanged, this, &Zq8TextSV::onValueChanged);
}

Zq8TextSV::~Zq8TextSV()
{
    paceTimer().stop();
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
    if (!isMeter()) {
        send(QStringLiteral("sub"));
        return;
    }
    // The first read is outstanding like a poll's: no poll goes out before its answer.
    send(QStringLiteral("asyncget"));
    m_readAllowed = false;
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
    startThrottle(ThrottleMs);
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
    requestAgainAfterBusy(send);
}
