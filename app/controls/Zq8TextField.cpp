#include "controls/Zq8TextField.h"

#include "link/RequestLine.h"
#include "link/TCPAdaptor.h"

#include <utility>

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

void Zq8TextField::onDataAvailable(DataFromDevice data)
{
    if (!isOwnRecord(data))
        return;
    if (data.command == QLatin1String("error")) {
        if (!std::exchange(m_writePending, false))
            return;
        emit entryRefused(labelValue());
        if (!m_lastDeviceText.isEmpty())
            setLabelValue(m_lastDeviceText);
        return;
    }
    if (data.command == QLatin1String("setr"))
        m_writePending = false;
    takeRecord(data);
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
    m_writePending = true;
    TCPAdaptor::instance()->sendRequest(textRequest(QStringLiteral("set"), data));
}
