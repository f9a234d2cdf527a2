#pragma once

#include "controls/Zq8Control.h"

#include <QList>

// A gain fader: subscribes to the gain and shows it as faderValue, a position
// in percent of the travel: through the segment scale when one is set, else
// between minimum and maximum (in percent form the value itself). A drag
// (setValueWithoutFeedback) writes the latest position of a burst 20 ms after
// the first, turned back into a value the same way; a text-form fader with
// neither a scale nor a range (minimum equal to maximum) writes nothing.
class Fader : public Zq8Control
{
    Q_OBJECT
    Q_PROPERTY(double faderValue READ faderValue WRITE setFaderValue NOTIFY faderValueChanged)
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(QList<double> rangeBounaryValues READ rangeBounaryValues WRITE setRangeBounaryValues)
    Q_PROPERTY(QList<double> rangeLengthsInPercentage READ rangeLengthsInPercentage WRITE setRangeLengthsInPercentage)
public:
    static constexpr int ThrottleMs = 20;

    explicit Fader(QObject* parent = nullptr);

    double faderValue() const { return m_faderValue; }
    // Sends nothing.
    void setFaderValue(double value);
    double minimum() const { return m_minimum; }
    void setMinimum(double minimum) { m_minimum = minimum; }
    double maximum() const { return m_maximum; }
    void setMaximum(double maximum) { m_maximum = maximum; }
    QList<double> rangeBounaryValues() const { return m_rangeBounaryValues; }
    void setRangeBounaryValues(const QList<double>& values) { m_rangeBounaryValues = values; }
    QList<double> rangeLengthsInPercentage() const { return m_rangeLengthsInPercentage; }
    void setRangeLengthsInPercentage(const QList<double>& lengths) { m_rangeLengthsInPercentage = lengths; }

    // A position from 0 to 100; others, and the one shown, are ignored.
    Q_INVOKABLE void setValueWithoutFeedback(double value);

signals:
    void faderValueChanged(double value);

public slots:
    void handleDataAvailable(DataFromDevice data) override;
    void onThrottleTimeOut();

private:
    bool isPercent() const;

    double m_faderValue = 0;
    double m_minimum = 0;
    double m_maximum = 0;
    QList<double> m_rangeBounaryValues;
    QList<double> m_rangeLengthsInPercentage;
    double m_pendingValue = 0;
};
