#include "controls/Zq8TextField.h"

#include "link/RequestLine.h"
#include "link/TCPAdaptor.h"

#include <algorithm>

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

void Zq8TextField::setUnanswered(int count)
{
    const bool was = writePending();
    m_unanswered = std::max(0, count);
    if (writePending() != was)
        emit writePendingChanged(writePending());
}

void Zq8TextField::showDeviceText()
{
    m_showingDeviceText = true;
    setLabelValue(m_lastDeviceText);
    m_showingDeviceText = false;
}

void Zq8TextField::onDataAvailable(DataFromDevice data)
{
    if (isOwnRecord(data) && data.command != QLatin1String("error"))
        takeRecord(data);
}

void Zq8TextField::onWriteAnswered(const DataFromDevice& answer)
{
    // An answer to an earlier write, while a later one awaits its own, no
    // longer speaks for what the user entered last.
    const bool latest = m_unanswered == 1;
    if (answer.command != QLatin1String("error")) {
        onDataAvailable(answer);
    } else if (latest && isOwnRecord(answer)) {
        emit entryRefused(labelValue());
        showDeviceText();
    }
    setUnanswered(m_unanswered - 1);
}

void Zq8TextField::onWritesLost(int count)
{
    setUnanswered(m_unanswered - count);
    if (!writePending())
        showDeviceText();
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
    if (m_showingDeviceText)
        return;
    if (!data.endsWith(m_unit))
        data += m_unit;
    if (data == m_lastDeviceText)
        return;
    if (RequestLine::breaksLine(data)) {
        emit entryRefused(data);
        showDeviceText();
        return;
    }
    if (sendWrite(textRequest(QStringLiteral("set"), data)))
        setUnanswered(m_unanswered + 1);
    else
        showDeviceText();
}
