/*
 * Copies the value of its binding's records into the label text, leaving the text alone on an
 * "unsubr" notice.
 */
#include "controls/Zq8Label.h"

Zq8Label::Zq8Label(QObject* parent)
    : Zq8Control(parent)
{
}

void Zq8Label::setLabelValue(const QString& value)
{
    if (m_labelValue == value)
        return;
    m_labelValue = value;
    emit labelValueChanged(value);
}

void Zq8Label::handleDataAvailable(DataFromDevice data)
{
    if (data.command == QLatin1String("unsubr"))
        return;
    setLabelValue(data.value);
}
