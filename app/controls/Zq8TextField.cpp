#include "controls/Zq8TextField.h"

#include "link/RequestLine.h"
#include "link/TCPAdaptor.h"

Zq8TextField::Zq8TextField(QObject* parent)
    : Zq8Label(parent)
{
    connect(this, &Zq8TextField::labelValueChanged, this, &Zq8TextField::onLabelValueChanged);
}

Zq8TextField::~Zq8TextField()
{
    TCPAdaptor::instance()->sendRequest(textRequest(QStringLiteral("unsub")));
}

void Zq8TextField::setUnit(const QString& unit)
{
    m_unit = unit;
    emit unitChanged(m_unit);
}

void Zq8TextField::setWritePending(bool pending)
{
    if (m_writePending == pending)
        return;
    m_writePending = pending;
    emit writePendingChanged(pending);
}

void Zq8TextField::onDataAvailable(DataFromDevice data)
{
    if (!isOwnRecord(data))
        return;
    // The router hands a refusal only while this field's write is pending.
    if (data.command == QLatin1String("error")) {
        emit entryRefused(labelValue());
        if (!m_lastDeviceText.isEmpty())
            setLabelValue(m_lastDeviceText);
        setWritePending(false);
        return;
    }
    takeRecord(data);
    if (data.command == QLatin1String("setr"))
        setWritePending(false);
}

void Zq8TextField::handleDataAvailable(DataFromDevice data)
{
    for (const QString& part : data.value.split(QLatin1Char('/'))) {
        if (part.endsWith(m_unit)) {
            m_lastDeviceText = part;
            setLabelValue(part);
            return;
        }
    }
}

void Zq8TextField::onLabelValueChanged(QString data)
{
    if (!data.endsWith(m_unit))
        data += m_unit;
    if (data == m_lastDeviceText)
        return;
    if (RequestLine::breaksLine(data)) {
        emit entryRefused(data);
        return;
    }
    setWritePending(true);
    TCPAdaptor::instance()->sendRequest(textRequest(QStringLiteral("set"), data));
}
