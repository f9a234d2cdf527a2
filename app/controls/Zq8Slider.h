#pragma once

#include "controls/Zq8Control.h"

#include <array>

// The continuous slider of a processing screen. It subscribes in percent form
// and turns each value into a position (0 to 100): a percent text as it is,
// a display text by its unit ("1.25kHz" 1250, "-3.0dB" -3, "4.0:1" 4, "Off" 0,
// "Inf" 70). A ratio slider steps through 38 fixed positions instead.
//
// Writing stringProperty sends its "set" at once; setValueWithoutFeedback
// (a drag) sends the latest position of a burst 30 ms after the first. A
// position equal to the processor's last one is never sent.
class Zq8Slider : public Zq8Control
{
    Q_OBJECT
    Q_PROPERTY(float stringProperty READ stringProperty WRITE setStringProperty NOTIFY stringPropertyChanged)
    Q_PROPERTY(bool ratioSlider READ ratioSlider WRITE setRatioSlider)
public:
    static constexpr int ThrottleMs = 30;
    static constexpr int RatioStops = 38;
    // The ratio slider's stops in percent of the range (m / 99).
    static const std::array<float, RatioStops>& ratioTable();

    explicit Zq8Slider(QObject* parent = nullptr);

    float stringProperty() const { return m_stringProperty; }
    void setStringProperty(float position);
    bool ratioSlider() const { return m_ratioSlider; }
    void setRatioSlider(bool ratio) { m_ratioSlider = ratio; }

    Q_INVOKABLE void setValueWithoutFeedback(float a);

signals:
    void stringPropertyChanged(float string);

public slots:
    // Every change of stringProperty: sent at once unless the processor reported it.
    virtual void onStringPropertyChanged(float data);
    void onThrottleTimeOut();
    void handleDataAvailable(DataFromDevice data) override;
    // "sub" in percent form while logged in, whatever valueType holds.
    void sendDataRequest() override;
    void sendUnSubRequest() override;
    // Subscribes again; tells the screen nothing.
    void onOxaNetReady() override;

private:
    float positionOf(const DataFromDevice& data) const;
    QString ratioText(float position) const;

    float m_lastDeviceValue = -1;
    float m_stringProperty = -1;
    float m_pendingValue = 0;
    bool m_ratioSlider = false;
};
