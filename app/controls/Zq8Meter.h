#pragma once

#include "controls/Zq8Control.h"

#include <QList>
#include <QStringList>

// A level meter: polls its state variable with "asyncget" 100 ms after each
// answer instead of subscribing (one poll outstanding; an unanswered one is
// repeated every tenth period) and shows the reading as meterValue, through
// the segment scale when one is set (a dB reading becomes a bar position, 0
// below cppSignalThreshold). meterValue stays empty until the first answer.
class Zq8Meter : public Zq8Control
{
    Q_OBJECT
    Q_PROPERTY(QString meterValue READ meterValue WRITE setMeterValue NOTIFY meterValueChanged)
    Q_PROPERTY(double cppSignalThreshold READ cppSignalThreshold WRITE setCppSignalThreshold)
    Q_PROPERTY(QList<double> rangeBounaryValues READ rangeBounaryValues WRITE setRangeBounaryValues)
    Q_PROPERTY(QList<double> rangeLengthsInPercentage READ rangeLengthsInPercentage WRITE setRangeLengthsInPercentage)
    // Kept for the view.
    Q_PROPERTY(QStringList rangeColorsInHex READ rangeColorsInHex WRITE setRangeColorsInHex)
public:
    static constexpr int PollMs = 100;
    // Unanswered periods after which a poll is repeated.
    static constexpr int RepeatAfterPeriods = 10;

    explicit Zq8Meter(QObject* parent = nullptr);

    QString meterValue() const { return m_meterValue; }
    void setMeterValue(const QString& value);
    double cppSignalThreshold() const { return m_cppSignalThreshold; }
    void setCppSignalThreshold(double threshold) { m_cppSignalThreshold = threshold; }
    QList<double> rangeBounaryValues() const { return m_rangeBounaryValues; }
    void setRangeBounaryValues(const QList<double>& values) { m_rangeBounaryValues = values; }
    QList<double> rangeLengthsInPercentage() const { return m_rangeLengthsInPercentage; }
    void setRangeLengthsInPercentage(const QList<double>& lengths) { m_rangeLengthsInPercentage = lengths; }
    QStringList rangeColorsInHex() const { return m_rangeColorsInHex; }
    void setRangeColorsInHex(const QStringList& colors) { m_rangeColorsInHex = colors; }

signals:
    void meterValueChanged(QString string);

public slots:
    // A poll, unless one is outstanding (then a missed period is counted).
    void sendDataRequest() override;
    // Polls; tells the screen nothing. The poll timer runs out here too.
    void onOxaNetReady() override;
    // Answers, notices and "setr" records of the binding.
    void onDataAvailable(DataFromDevice data) override;
    // The busy state ended: polls again while logged in.
    void onResendDataRequest(bool send) override;

private:
    QString m_meterValue;
    double m_cppSignalThreshold = 0;
    QList<double> m_rangeBounaryValues;
    QList<double> m_rangeLengthsInPercentage;
    QStringList m_rangeColorsInHex;
    // No poll is outstanding.
    bool m_answerReceived = true;
    int m_missedPeriods = 0;
};
