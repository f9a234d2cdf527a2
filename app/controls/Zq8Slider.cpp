/*
 * Translates between the processor's texts and a slider position, and sends the position back when
 * the view changes it. An incoming record goes through positionOf into m_lastDeviceValue and only
 * then into stringProperty; the order matters, because the change slot compares the two to tell a
 * report from a change to be written. A drag leaves stringProperty alone: it stores m_pendingValue
 * and lets the pace timer send it, through the ratio table when ratioSlider is set.
 */
#include "controls/Zq8Slider.h"

#include "controls/DisplayText.h"
#include "link/TCPAdaptor.h"

#include <cmath>

namespace {

const QString PercentForm = QStringLiteral("%");

std::array<float, Zq8Slider::RatioStops> makeRatioTable()
{
    // The loops fill 11, 10, 11 and 5 stops, which leaves i at 37 for the final 100. A changed
    // range or step needs a matching RatioStops, or the table is overrun or ends in zeros. The
    // stops must rise, since positionOf takes the first one that reaches the value.
    std::array<float, Zq8Slider::RatioStops> table{};
    std::size_t i = 0;
    for (int m = 0; m <= 100; m += 10)
        table[i++] = static_cast<float>(m / 99.0);
    for (int m = 120; m <= 300; m += 20)
        table[i++] = static_cast<float>(m / 99.0);
    for (int m = 400; m <= 1400; m += 100)
        table[i++] = static_cast<float>(m / 99.0);
    for (int m = 1900; m <= 3900; m += 500)
        table[i++] = static_cast<float>(m / 99.0);
    table[i] = 100.0f;
    return table;
}

} // namespace

const std::array<float, Zq8Slider::RatioStops>& Zq8Slider::ratioTable()
{
    static const std::array<float, RatioStops> table = makeRatioTable();
    return table;
}

Zq8Slider::Zq8Slider(QObject* parent)
    : Zq8Control(parent)
{
    setValueType(PercentForm);
    setEntityName(QStringLiteral("Slider"));
    setRequestForm(PercentForm);
    usePaceTimer([this] { onThrottleTimeOut(); });
    connect(this, &Zq8Slider::stringPropertyChanged, this, &Zq8Slider::onStringPropertyChanged);
}

void Zq8Slider::setStringProperty(float position)
{
    if (m_stringProperty == position)
        return;
    m_stringProperty = position;
    emit stringPropertyChanged(position);
}

void Zq8Slider::sendDataRequest()
{
    TCPAdaptor* link = TCPAdaptor::instance();
    if (poName().isEmpty() || svName().isEmpty() || !link->isReady())
        return;
    link->sendRequest(DataFromDevice(poName(), svName(), PercentForm, QString(), QStringLiteral("sub")));
}

void Zq8Slider::sendUnSubRequest()
{
    TCPAdaptor::instance()->sendRequest(DataFromDevice(poName(), svName(), PercentForm, QString(), QStringLiteral("unsub")));
}

void Zq8Slider::onOxaNetReady()
{
    sendDataRequest();
}

float Zq8Slider::positionOf(const DataFromDevice& data) const
{
    QString text = data.value;
    if (data.valueType == PercentForm) {
        text.chop(1);
        if (!m_ratioSlider)
            return DisplayText::toFloat(text);
        const float value = DisplayText::toFloat(text);
        const auto& table = ratioTable();
        int stop = 0;
        // Finds the first stop not below the value, with 0.0001 of slack for rounding in the text.
        // For "10%", 900 / 99 = 9.09 is too small and 1000 / 99 = 10.10 fits; that is stop 27, so
        // the position is 27 / 37 * 100 = 72.97.
        while (stop < RatioStops && !(value <= table[static_cast<std::size_t>(stop)] + 0.0001f))
            ++stop;
        return static_cast<float>(stop) / (RatioStops - 1) * 100.0f;
    }
    // Must precede the loop, where "1.25kHz" would already match "Hz".
    if (DisplayText::chop(text, QStringLiteral("kHz"), Qt::CaseInsensitive))
        return DisplayText::toFloat(text) * 1000.0f;
    for (const char* unit : {"Hz", "dB", ":1"}) {
        if (DisplayText::chop(text, QLatin1String(unit), Qt::CaseInsensitive))
            return DisplayText::toFloat(text);
    }
    if (text.contains(QLatin1String("Off")))
        return 0.0f;
    if (text == QLatin1String("Inf"))
        return 70.0f;
    return DisplayText::toFloat(text);
}

void Zq8Slider::handleDataAvailable(DataFromDevice data)
{
    if (data.command == QLatin1String("get"))
        return;
    m_lastDeviceValue = positionOf(data);
    setStringProperty(m_lastDeviceValue);
}

void Zq8Slider::onStringPropertyChanged(float data)
{
    if (data == m_lastDeviceValue)
        return;
    TCPAdaptor::instance()->sendRequest(
        DataFromDevice(poName(), svName(), PercentForm, DisplayText::number(m_stringProperty), QStringLiteral("set")));
}

void Zq8Slider::setValueWithoutFeedback(float a)
{
    if (a == m_lastDeviceValue)
        return;
    startThrottle(ThrottleMs);
    m_pendingValue = a;
}

QString Zq8Slider::ratioText(float position) const
{
    // Positions are whole percents first; past either end the first or last stop.
    const double stop = std::trunc(std::trunc(static_cast<double>(position)) * (RatioStops - 1) / 100.0);
    // Written as a negated test so that NaN also lands on stop 0. Position 50 gives 50 * 37 / 100
    // = 18.5, cut to stop 18, which holds 260 / 99, about 2.63.
    const int index = !(stop > 0) ? 0 : stop > RatioStops - 1 ? RatioStops - 1 : static_cast<int>(stop);
    return DisplayText::number(ratioTable()[static_cast<std::size_t>(index)]);
}

void Zq8Slider::onThrottleTimeOut()
{
    const QString value = m_ratioSlider ? ratioText(m_pendingValue) : DisplayText::number(m_pendingValue);
    TCPAdaptor::instance()->sendRequest(DataFromDevice(poName(), svName(), valueType(), value, QStringLiteral("set")));
}
