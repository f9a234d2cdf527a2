/*
 * Converts between gain texts and fader positions in both directions. Records go through
 * handleDataAvailable to faderValue; a drag is turned back into a value, kept in m_pendingValue
 * and sent when the pace timer runs out. Both paths choose scale, range or percent by the same
 * tests and must stay inverse to each other.
 */
#include "controls/Fader.h"

#include "controls/DisplayText.h"
#include "controls/SegmentScale.h"
#include "link/TCPAdaptor.h"

Fader::Fader(QObject* parent)
    : Zq8Control(parent)
{
    setEntityName(QStringLiteral("Fader"));
    setValueType(QString());
    usePaceTimer([this] { onThrottleTimeOut(); });
}

bool Fader::isPercent() const
{
    return valueType() == QLatin1String("%");
}

void Fader::setFaderValue(double value)
{
    if (m_faderValue == value)
        return;
    m_faderValue = value;
    emit faderValueChanged(value);
}

void Fader::handleDataAvailable(DataFromDevice data)
{
    if (data.command == QLatin1String("get") || data.command == QLatin1String("unsubr"))
        return;
    double position = DisplayText::toDouble(DisplayText::withoutLevelUnit(data.value, isPercent()));
    if (!isPercent()) {
        const SegmentScale scale(m_rangeBounaryValues, m_rangeLengthsInPercentage);
        if (scale.isValid())
            position = scale.toPosition(position);
        else if (m_maximum != m_minimum)
            position = (position - m_minimum) * 100.0 / (m_maximum - m_minimum);
        else
            return; // no scale and no range: no position to show
    }
    setFaderValue(position);
}

void Fader::setValueWithoutFeedback(double value)
{
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(value >= 0 && value <= 100) || value == m_faderValue)
        return;
    if (!isPercent()) {
        const SegmentScale scale(m_rangeBounaryValues, m_rangeLengthsInPercentage);
        if (scale.isValid())
            value = scale.toValue(value);
        else if (m_maximum != m_minimum)
            value = m_minimum + value * (m_maximum - m_minimum) / 100.0;
        else
            return;
    }
    // faderValue is not touched here; it moves when a record brings the new gain.
    m_pendingValue = value;
    startThrottle(ThrottleMs);
}

void Fader::onThrottleTimeOut()
{
    TCPAdaptor::instance()->sendRequest(
        DataFromDevice(poName(), svName(), valueType(), DisplayText::number(m_pendingValue), QStringLiteral("set")));
}
