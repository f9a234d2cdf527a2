#pragma once

#include "controls/Zq8Control.h"

// One numeric state variable in text form: the processor's display text read
// as a number ("2.5kHz" 2500, "-3.0dB" -3, "1:4.0" 4, "On" 1; an empty text
// changes nothing). Used by views and by the graph plotters, which may rely on:
//  - setting poName and svName subscribes once both are set and the link is
//    logged in, and again after every login; destruction unsubscribes;
//  - value is NoValue (-1000) until the first value arrives, and
//    valueChanged(float) fires once per new value, never for a repeated one;
//  - setValueWithoutFeedback writes the latest value of a burst 100 ms after
//    its first, in text form, and never the value the processor last reported;
//  - writing value sends nothing.
class Zq8NumericalSV : public Zq8Control
{
    Q_OBJECT
    Q_PROPERTY(float value READ value WRITE setValue NOTIFY valueChanged)
public:
    static constexpr int ThrottleMs = 100;
    static constexpr float NoValue = -1000.0f;

    explicit Zq8NumericalSV(QObject* parent = nullptr);

    float value() const { return m_value; }
    void setValue(float value);

    Q_INVOKABLE void setValueWithoutFeedback(float a);

signals:
    void valueChanged(float string);

public slots:
    void onThrottleTimeOut();
    void onValueChanged(float data);
    void handleDataAvailable(DataFromDevice data) override;

private:
    float m_value = NoValue;
    float m_lastDeviceValue = NoValue;
    float m_pendingValue = 0;
};
