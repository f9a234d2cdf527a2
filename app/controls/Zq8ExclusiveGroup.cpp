/*
 * Keeps a selected text in step with a state variable. Records and the view both go through
 * setSelectedValue, whose signal runs the slot that decides whether to write.
 */
#include "controls/Zq8ExclusiveGroup.h"

#include "link/TCPAdaptor.h"

Zq8ExclusiveGroup::Zq8ExclusiveGroup(QObject* parent)
    : Zq8Control(parent)
{
    connect(this, &Zq8ExclusiveGroup::selectedValueChanged, this, &Zq8ExclusiveGroup::OnSelectedValueChanged);
}

Zq8ExclusiveGroup::~Zq8ExclusiveGroup()
{
    TCPAdaptor::instance()->sendRequest(textRequest(QStringLiteral("unsub")));
}

void Zq8ExclusiveGroup::setSelectedValue(const QString& value)
{
    if (m_selectedValue == value)
        return;
    m_selectedValue = value;
    emit selectedValueChanged(value);
}

void Zq8ExclusiveGroup::handleDataAvailable(DataFromDevice data)
{
    // Must be stored before setSelectedValue: its signal runs OnSelectedValueChanged, which finds
    // the two texts equal and so does not write the record back.
    m_lastDeviceValue = data.value;
    setSelectedValue(data.value);
}

void Zq8ExclusiveGroup::OnSelectedValueChanged(QString string)
{
    if (string == m_lastDeviceValue || m_lastDeviceValue.isEmpty())
        return;
    TCPAdaptor::instance()->sendRequest(textRequest(QStringLiteral("set"), QLatin1Char('"') + string + QLatin1Char('"')));
}
