/*
 * Polls in a chain: a request, its answer, then the pace timer, whose handler sends the next
 * request.
 */
#include "controls/Zq8LED.h"

#include "link/TCPAdaptor.h"

Zq8LED::Zq8LED(QObject* parent)
    : Zq8Control(parent)
{
    // Also keeps the base from sending an "unsub" on destruction.
    setIsMeter(true);
    usePaceTimer([this] { onOxaNetReady(); });
    setEntityName(QStringLiteral("Clip"));
    setValueType(QString());
}

void Zq8LED::setValue(const QString& value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged(value);
}

void Zq8LED::sendDataRequest()
{
    if (poName().isEmpty() || svName().isEmpty() || !TCPAdaptor::instance()->isReady())
        return;
    TCPAdaptor::instance()->sendRequest(textRequest(QStringLiteral("asyncget")));
}

void Zq8LED::onOxaNetReady()
{
    sendDataRequest();
}

void Zq8LED::onDataAvailable(DataFromDevice data)
{
    if (!isOwnRecord(data) || data.command == QLatin1String("unsubr"))
        return;
    setValue(data.value);
    // Started even when the text is unchanged, since setValue returns early then and the chain
    // would otherwise end.
    paceTimer().start(PollMs);
}

void Zq8LED::onResendDataRequest(bool send)
{
    requestAgainAfterBusy(send);
}
