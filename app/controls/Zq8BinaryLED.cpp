/*
 * Sets a flag from the texts of incoming records and signals it only when it changes. The debug
 * line comes before the equality test, so repeated states are logged as well.
 */
#include "controls/Zq8BinaryLED.h"

#include <QDebug>

Zq8BinaryLED::Zq8BinaryLED(QObject* parent)
    : Zq8Control(parent)
{
}

void Zq8BinaryLED::setActiveState(bool active)
{
    qDebug() << "LED state" << active << "was" << m_activeState;
    if (m_activeState == active)
        return;
    m_activeState = active;
    emit activeStateChanged(active);
}

void Zq8BinaryLED::handleDataAvailable(DataFromDevice data)
{
    if (data.command == QLatin1String("unsubr"))
        return;
    if (data.value == QLatin1String("On"))
        setActiveState(true);
    else if (data.value == QLatin1String("Off"))
        setActiveState(false);
}
