/*
 * Runs a poll cycle on one timer: sendDataRequest sends a poll or counts a missed period, and
 * onDataAvailable turns the answer into the shown text and restarts the timer. Both share
 * m_answerReceived, so a timeout, a login or a new name passes the same check before anything is
 * sent.
 */
#include "controls/Zq8Meter.h"

#include "controls/DisplayText.h"
#include "controls/SegmentScale.h"
#include "link/TCPAdaptor.h"


Zq8Meter::Zq8Meter(QObject* parent)
    : Zq8Control(parent)
{
    setIsMeter(true);
    usePaceTimer([this] { onOxaNetReady(); });
    setEntityName(QStringLiteral("Meter"));
    setValueType(QString());
}

void Zq8Meter::setMeterValue(const QString& value)
{
    if (m_meterValue == value)
        return;
    m_meterValue = value;
    emit meterValueChanged(value);
}

void Zq8Meter::sendDataRequest()
{
    TCPAdaptor* link = TCPAdaptor::instance();
    if (poName().isEmpty() || svName().isEmpty() || !link->isReady()) {
        // Polling pauses until the next login, name, completion or end of a busy spell.
        m_answerReceived = true;
        return;
    }
    // The counter moves only while a poll is outstanding. Timeouts 1 to 9 just restart the timer;
    // the tenth makes it 10, the test fails and the poll is repeated, about 1000 ms after the
    // last.
    if (!m_answerReceived && ++m_missedPeriods < RepeatAfterPeriods) {
        paceTimer().start(PollMs);
        return;
    }
    link->sendRequest(DataFromDevice(poName(), svName(), valueType(), QString(), QStringLiteral("asyncget")));
    m_answerReceived = false;
    m_missedPeriods = 0;
    paceTimer().start(PollMs);
}

void Zq8Meter::onOxaNetReady()
{
    sendDataRequest();
}

void Zq8Meter::onDataAvailable(DataFromDevice data)
{
    if (!isOwnRecord(data) || data.command == QLatin1String("unsubr"))
        return;
    const bool percent = valueType() == QLatin1String("%");
    QString text = DisplayText::withoutLevelUnit(data.value, percent);
    // Built from the current lists for each answer, so changed ranges count from the next reading.
    const SegmentScale scale(m_rangeBounaryValues, m_rangeLengthsInPercentage);
    if (!percent && scale.isValid()) {
        // A reading that is no number shows an empty bar.
        bool ok = false;
        const float reading = text.toFloat(&ok);
        const double position = !ok || m_cppSignalThreshold > reading ? 0.0 : scale.toPosition(reading);
        text = DisplayText::number(position);
    }
    setMeterValue(text);
    paceTimer().start(PollMs);
    m_answerReceived = true;
}

void Zq8Meter::onResendDataRequest(bool send)
{
    requestAgainAfterBusy(send);
}
