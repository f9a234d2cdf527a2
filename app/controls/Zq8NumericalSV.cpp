/*
 * Keeps a number in step with the processor's display text: an incoming record is parsed,
 * remembered as the device's value and published, while an outgoing value waits in m_pendingValue
 * until the pace timer sends it.
 */
#include "controls/Zq8NumericalSV.h"

#include "controls/DisplayText.h"
#include "link/TCPAdaptor.h"

#include <optional>

namespace {

// The number a display text stands for; none for an empty text.
std::optional<float> numberOf(QString text)
{
    // Tested before "Hz", which also ends "2.5kHz": the other order would leave "2.5k" to be
    // parsed and lose the factor of 1000.
    if (DisplayText::chop(text, QStringLiteral("kHz")))
        return DisplayText::toFloat(text) * 1000.0f;
    for (const char* unit : {"Hz", "dB", ":1"}) {
        if (DisplayText::chop(text, QLatin1String(unit)))
            return DisplayText::toFloat(text);
    }
    if (text.startsWith(QLatin1String("1:")))
        return DisplayText::toFloat(text.mid(2));
    if (text == QLatin1String("Off"))
        return 0.0f;
    if (text == QLatin1String("On"))
        return 1.0f;
    if (text.isEmpty())
        return std::nullopt;
    return DisplayText::toFloat(text);
}

} // namespace

Zq8NumericalSV::Zq8NumericalSV(QObject* parent)
    : Zq8Control(parent)
{
    setEntityName(QStringLiteral("NSV"));
    usePaceTimer([this] { onThrottleTimeOut(); });
    connect(this, &Zq8NumericalSV::valueChanged, this, &Zq8NumericalSV::onValueChanged);
}

void Zq8NumericalSV::setValue(float value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit valueChanged(value);
}

void Zq8NumericalSV::onValueChanged(float) {}

void Zq8NumericalSV::handleDataAvailable(DataFromDevice data)
{
    if (data.command == QLatin1String("unsubr"))
        return;
    const std::optional<float> value = numberOf(data.value);
    if (!value)
        return;
    // Stored even when setValue finds nothing new, because setValueWithoutFeedback compares with
    // this and not with m_value.
    m_lastDeviceValue = *value;
    setValue(*value);
}

void Zq8NumericalSV::setValueWithoutFeedback(float a)
{
    if (a == m_lastDeviceValue)
        return;
    startThrottle(ThrottleMs);
    // Read only when the timer fires, so later calls of a burst just replace it: 1, 2, 3 within
    // 100 ms sends 3.
    m_pendingValue = a;
}

void Zq8NumericalSV::onThrottleTimeOut()
{
    TCPAdaptor::instance()->sendRequest(textRequest(QStringLiteral("set"), DisplayText::number(m_pendingValue)));
}
