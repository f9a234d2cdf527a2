/*
 * Serves several kinds of button through one class, the type deciding what a record means. An SV
 * button turns texts into activeState. A nudge button parses the reported text into
 * m_valueToNudge, and onNudged moves that number by a step looked up by parameter and range, then
 * sends it. The number runs ahead of the processor while a button is held, and each later record
 * or "setr" brings it back to what was reported.
 */
#include "controls/Zq8Button.h"

#include "controls/DisplayText.h"
#include "link/TCPAdaptor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <initializer_list>
#include <limits>

namespace {

// Steps of one parameter: one without ranges (range -1), or one per range from 0.
struct NudgeSteps
{
    const char* poClass;
    const char* svClass;
    // The position in the list is the range number in the key, so a step inserted in the middle
    // shifts the ranges after it.
    std::initializer_list<float> steps;
};

QHash<QString, float> makeNudgeSteps()
{
    // One step: the parameter has no ranges (range -1); more: one per range from 0.
    static const NudgeSteps table[] = {
        {"Limiter", "Threshold", {0.1f}},
        {"Limiter", "OverEasy", {1}},
        {"Limiter", "Attack", {0.1f, 0.2f, 0.5f, 1}},
        {"Limiter", "Hold", {1}},
        {"Limiter", "Release", {1, 2, 5}},
        {"Limiter", "OvershootDb", {1}},
        {"EQ", "Frequency", {0.1f, 1, 10, 100}},
        {"EQ", "Gain", {0.1f}},
        {"EQ", "Q", {0.002f, 0.004f, 0.008f, 0.02f, 0.04f, 0.08f, 0.2f, 16, 32, 64}},
        {"EQ", "Slope", {0.15f, 0.2f, 0.3f, 0.5f}},
        {"AGC", "Target", {0.1f}},
        {"AGC", "Max Gain", {0.1f}},
        {"AGC", "Window", {0.1f}},
        {"AGC", "Low Threshold", {0.1f}},
        {"AGC", "LimThreshold", {0.1f}},
        {"AGC", "Attack", {0.1f}},
        {"AGC", "Release", {0.1f}},
        {"AGC", "LimAttack", {0.1f, 0.2f, 0.5f, 1}},
        {"AGC", "LimRelease", {5, 2, 1}},
        {"Hwl", "LiftTime", {1, 5, 60}},
        {"Hwl", "MaxFixedFilters", {1}},
        {"Hwl", "Sensitivity", {0.1f}},
        {"Hwl", "HighPass", {30, 2, 5, 10, 20}},
        {"SubSynth", "Subharmonics", {1}},
        {"SubSynth", "Synthesis Level 36-56Hz", {1}},
        {"SubSynth", "Synthesis Level 24-36Hz", {1}},
        {"Compressor", "Threshold", {1}},
        {"Compressor", "Gain", {0.1f}},
        {"Compressor", "Ratio", {0.1f, 0.2f, 1, 5, 160}},
        {"Compressor", "OverEasy", {1}},
        {"Compressor", "Attack", {0.1f, 0.2f, 0.5f, 1}},
        {"Compressor", "Hold", {1}},
        {"Compressor", "Release", {1, 2, 5}},
        {"Gate", "Threshold", {0.1f}},
        {"Gate", "Ratio", {0.1f, 0.2f, 1}},
        {"Gate", "MaxAttenuation", {1, 80}},
        {"Gate", "Attack", {0.1f, 0.2f, 0.5f, 1}},
        {"Gate", "Hold", {1}},
        {"Gate", "Release", {1, 2, 5}},
        {"Delay", "Amount", {0.02f, 0.06f, 0.25f, 1}},
        {"Crossover", "Phase", {5}},
        {"Crossover", "Frequency", {0.1f, 1, 10, 100}},
        {"Crossover", "Gain", {0.1f}},
        {"SignalGenerator", "Sine Frequency", {1, 10, 100}},
        {"SignalGenerator", "Signal Amplitude", {1}},
        {"RTA", "Gain", {0.5f}},
        {"Wizard", "DialTypeSlider", {1}},
    };
    QHash<QString, float> steps;
    for (const NudgeSteps& parameter : table) {
        // Keys look like "EQ:Frequency:2", which gives 10, or "EQ:Gain:-1", which gives 0.1;
        // rangeKey must build them in the same form.
        const QString prefix = QLatin1String(parameter.poClass) + QLatin1Char(':') + QLatin1String(parameter.svClass)
                               + QLatin1Char(':');
        if (parameter.steps.size() == 1) {
            steps.insert(prefix + QStringLiteral("-1"), *parameter.steps.begin());
            continue;
        }
        int range = 0;
        for (float step : parameter.steps)
            steps.insert(prefix + QString::number(range++), step);
    }
    return steps;
}

// Drops the suffix and reads the rest as a number.
bool readWithout(QString text, const QString& suffix, Qt::CaseSensitivity cs, float& value)
{
    // The text is a copy, so a failed attempt leaves the caller's text and value as they were for
    // the next suffix. Once the suffix matches the answer is true, even if the rest is no number
    // and reads as 0.
    if (!DisplayText::chop(text, suffix, cs))
        return false;
    value = DisplayText::toFloat(text);
    return true;
}

// The value the next nudge steps from: an infinite one ("inf:1") from 199.
float nudgeBaseOf(float reported)
{
    // Adding a finite step to infinity leaves infinity, so without a finite base a nudge could not
    // move away from it.
    return reported == std::numeric_limits<float>::infinity() ? 199.0f : reported;
}

// "ms" or "s" texts, the blank before the unit allowed.
float secondsOrMilliseconds(QString text, int unitLength)
{
    // The number stays in the unit of the text: "20 ms" gives 20 and "2s" gives 2.
    text.chop(unitLength);
    if (text.endsWith(QLatin1Char(' ')))
        text = text.trimmed();
    return DisplayText::toFloat(text);
}

} // namespace

Zq8Button::Zq8Button(QObject* parent)
    : Zq8Control(parent)
{
    setEntityName(QStringLiteral("Button"));
    connect(this, &Zq8Button::activeStateChanged, this, &Zq8Button::onActiveStateChanged);
}

float Zq8Button::nudgeStep(const QString& key)
{
    // Built once, on the first call. An unknown key gives a step of 0, so that nudge sends the
    // present value again.
    static const QHash<QString, float> steps = makeNudgeSteps();
    return steps.value(key, 0.0f);
}

void Zq8Button::setActiveState(bool active)
{
    if (m_activeState == active)
        return;
    m_activeState = active;
    emit activeStateChanged(active);
}

void Zq8Button::setButtonType(ButtonType type)
{
    if (m_buttonType == type)
        return;
    m_buttonType = type;
    emit buttonTypeChanged();
}

void Zq8Button::setValueToNudge(float value)
{
    // Announced even when the number is the same, unlike the other setters here.
    m_valueToNudge = value;
    emit valueToNudgeChanged(value);
}

void Zq8Button::setReported(const QString& text, float value)
{
    if (m_reportedText == text && m_reportedValue == value)
        return;
    // Both members are set before the signal, so a listener reads a text and number that belong
    // together.
    m_reportedText = text;
    m_reportedValue = value;
    emit reportedChanged();
}

void Zq8Button::onActiveStateChanged(bool) {}

void Zq8Button::onDataAvailable(DataFromDevice data)
{
    // A step the processor does not take (a value at its limit) is answered
    // with the value it keeps, and may bring no notification: the next step
    // goes from there, not from where this one would have put it.
    if (m_buttonType == Nudge && data.command == QLatin1String("setr") && isOwnRecord(data)) {
        // onNudged sends straight through the link, not through ControlRouter::write, so the
        // "setr" has no owner and comes here as an ordinary record. An empty answer leaves the
        // base as it is, and valueToNudgeChanged is not raised on this path.
        float value = 0;
        if (!data.value.isEmpty() && readNudgeValue(data, value)) {
            m_valueToNudge = nudgeBaseOf(value);
            setReported(data.value, value);
        }
        return;
    }
    Zq8Control::onDataAvailable(data);
}

void Zq8Button::handleDataAvailable(DataFromDevice data)
{
    switch (m_buttonType) {
    case SV:
        if (data.value == QLatin1String("On") || data.value == QLatin1String("1"))
            setActiveState(true);
        else if (data.value == QLatin1String("Off") || data.value == QLatin1String("0"))
            setActiveState(false);
        return;
    case Nudge: {
        float value = 0;
        if (!readNudgeValue(data, value))
            return;
        // An "unsubr" record does not count as a reported value, though its number still becomes
        // the base for nudging.
        if (data.command != QLatin1String("unsubr"))
            setReported(data.value, value);
        // The signal carries the number as read, infinity included; only afterwards is the member
        // brought down to a finite base.
        setValueToNudge(value);
        // The member, not value: a held button may have nudged on from it meanwhile.
        m_valueToNudge = nudgeBaseOf(m_valueToNudge);
        return;
    }
    case SingleShot:
    case XGroupMember:
        return;
    }
}

bool Zq8Button::readNudgeValue(const DataFromDevice& data, float& value) const
{
    // The order of the tests matters, because several suffixes end alike: "dB/s" has to be tried
    // before the plain "s" further down, which would leave "dB/" behind and read as 0.
    const QString& text = data.value;
    if (readWithout(text, QStringLiteral(" deg"), Qt::CaseSensitive, value)
        || readWithout(text, QStringLiteral("dB/s"), Qt::CaseSensitive, value)
        || readWithout(text, QStringLiteral("%"), Qt::CaseSensitive, value))
        return true;
    // Tried before "Hz", which would also match and leave "1.25k", read as 0. Here "1.25kHz" gives
    // 1250.
    if (readWithout(text, QStringLiteral("kHz"), Qt::CaseInsensitive, value)) {
        value *= 1000.0f;
        return true;
    }
    if (readWithout(text, QStringLiteral("Hz"), Qt::CaseInsensitive, value)
        || readWithout(text, QStringLiteral("dB"), Qt::CaseSensitive, value))
        return true;
    if (poName().contains(QLatin1String("Compressor"))
        && readWithout(text, QStringLiteral(":1"), Qt::CaseInsensitive, value))
        return true;
    // An "Out" text has no number to step from, so the name of the state variable picks a fixed
    // one. A name with neither LPFrequency nor HPFrequency is the one case in which this method
    // answers false, and the record is then ignored.
    if (data.poName.contains(QLatin1String("Crossover")) && data.svName.contains(QLatin1String("Frequency"))
        && text.contains(QLatin1String("Out"))) {
        if (data.svName.contains(QLatin1String("LPFrequency")))
            value = 20100.0f;
        else if (data.svName.contains(QLatin1String("HPFrequency")))
            value = 15.9f;
        else
            return false;
        return true;
    }
    if (poName().contains(QLatin1String("Gate")) && text.startsWith(QLatin1String("1:"), Qt::CaseInsensitive)) {
        // The number after the colon counts: "1:4" gives 4.
        value = DisplayText::toFloat(text.mid(2));
        return true;
    }
    if (data.poName.contains(QLatin1String("Delay"))) {
        // Only the part before the first slash is read: "2.5ms/3" gives 2.5. If that part does not
        // end in "ms", the result is 0.
        QString first = text.split(QLatin1Char('/')).first();
        value = DisplayText::chop(first, QStringLiteral("ms")) ? DisplayText::toFloat(first) : 0.0f;
        return true;
    }
    if (data.poName.contains(QLatin1String("Hwl")) && data.svName.contains(QLatin1String("LiftTime"))) {
        // Minutes and seconds ("1m 30s"), or seconds alone ("45s").
        const QStringList parts = text.split(QLatin1Char(' '));
        const auto withoutUnit = [](const QString& part) { return DisplayText::toFloat(part.left(part.size() - 1)); };
        // The last character of each part is dropped as its unit: "1m 30s" gives 30 + 60 * 1 = 90,
        // and "45s" gives 45.
        value = parts.size() < 2 ? withoutUnit(parts.first()) : withoutUnit(parts.at(1)) + 60.0f * withoutUnit(parts.first());
        return true;
    }
    // Comes before the "s" test, which would cut "20ms" to "20m" and read it as 0.
    if (text.endsWith(QLatin1String("ms"))) {
        value = secondsOrMilliseconds(text, 2);
        return true;
    }
    if (text.endsWith(QLatin1String("s"), Qt::CaseInsensitive)) {
        value = secondsOrMilliseconds(text, 1);
        return true;
    }
    // Matches only with the blank after the "m": "2m " gives 120.
    if (readWithout(text, QStringLiteral("m "), Qt::CaseSensitive, value)) {
        value *= 60.0f;
        return true;
    }
    // A text with no known unit is read as a plain number; if it is none, the value is 0 and the
    // answer still true.
    value = DisplayText::toFloat(text);
    return true;
}

void Zq8Button::toggleValueWithoutFeedback()
{
    // Asks for the opposite of the state shown but does not change it; activeState follows when
    // the record comes back.
    TCPAdaptor::instance()->sendRequest(
        textRequest(QStringLiteral("set"), m_activeState ? QStringLiteral("0") : QStringLiteral("1")));
}

QString Zq8Button::rangeKey(int bumpDirection, const QString& svClass, const QString& poClass) const
{
    const QString prefix = poClass + QLatin1Char(':') + svClass + QLatin1Char(':');
    // An empty list means the parameter has no ranges, so its key ends in -1 as in the step table.
    if (m_nudgeJsonData == QLatin1String("[]"))
        return prefix + QStringLiteral("-1");
    const QJsonDocument document = QJsonDocument::fromJson(m_nudgeJsonData.toUtf8());
    const double value = m_valueToNudge;
    for (const QJsonValue& entry : document.array()) {
        const QJsonObject range = entry.toObject();
        const double low = range.value(QLatin1String("low")).toDouble();
        const double high = range.value(QLatin1String("high")).toDouble();
        // Going up from a boundary takes the range above it, going down the one below.
        const bool fits = bumpDirection > 0 ? high - low > value - low : high - low >= value - low;
        if (fits)
            return prefix + range.value(QLatin1String("range")).toString();
    }
    // The value lies past every range in this direction; onNudged then goes on with the key of the
    // last nudge.
    return QString();
}

void Zq8Button::onNudged(int bumpDirection, QString svClass, QString poClass)
{
    // For these two, up means a smaller number. The sign is turned before rangeKey runs, so the
    // range chosen at a boundary fits the way the number really moves.
    if (svClass == QLatin1String("Release") || svClass == QLatin1String("LimRelease"))
        bumpDirection = -bumpDirection;
    const QString key = rangeKey(bumpDirection, svClass, poClass);
    if (!key.isEmpty())
        m_nudgeKey = key;
    // Advanced at once, without waiting for the answer, so quick nudges add up: two steps of 0.1
    // from 3 send 3.1 and then 3.2.
    m_valueToNudge += nudgeStep(m_nudgeKey) * static_cast<float>(bumpDirection);

    // An infinite base is still infinite after the step and would be written as "inf"; 200 is sent
    // in its place.
    if (poClass == QLatin1String("Compressor") && svClass == QLatin1String("Ratio")
        && m_valueToNudge == std::numeric_limits<float>::infinity())
        m_valueToNudge = 200;
    // Six significant digits hide the float's rounding error, so 0.3f is sent as 0.3. Only the two
    // parameters below get a unit, and a lift time goes out in seconds alone, such as "90s" for
    // one and a half minutes.
    QString value = DisplayText::number(m_valueToNudge);
    if (poClass == QLatin1String("Delay") && svClass == QLatin1String("Amount"))
        value += QStringLiteral("ms");
    else if (poClass == QLatin1String("Hwl") && svClass == QLatin1String("LiftTime"))
        value += QStringLiteral("s");
    TCPAdaptor::instance()->sendRequest(textRequest(QStringLiteral("set"), value));
}
