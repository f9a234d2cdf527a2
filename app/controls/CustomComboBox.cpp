/*
 * Mirrors a state variable's text and writes picks back in double quotes. The stored text changes
 * only when a record arrives, so a pick repeated before that is sent again.
 */
#include "controls/CustomComboBox.h"

#include "link/TCPAdaptor.h"

CustomComboBox::CustomComboBox(QObject* parent)
    : Zq8Control(parent)
{
}

CustomComboBox::~CustomComboBox()
{
    TCPAdaptor::instance()->sendRequest(textRequest(QStringLiteral("unsub")));
}

void CustomComboBox::handleDataAvailable(DataFromDevice data)
{
    if (data.command == QLatin1String("get"))
        return;
    m_deviceSvValue = data.value;
    emit deviceSvValueChanged(m_deviceSvValue);
}

void CustomComboBox::setValueWithoutFeedback(QString value)
{
    if (value == m_deviceSvValue)
        return;
    TCPAdaptor::instance()->sendRequest(textRequest(QStringLiteral("set"), QLatin1Char('"') + value + QLatin1Char('"')));
}
