#pragma once

#include "controls/Zq8Control.h"

// An on/off indicator of a subscribed state variable: "On" lights it, "Off"
// puts it out, other texts change nothing.
class Zq8BinaryLED : public Zq8Control
{
    Q_OBJECT
    Q_PROPERTY(bool activeState READ activeState WRITE setActiveState NOTIFY activeStateChanged)
public:
    explicit Zq8BinaryLED(QObject* parent = nullptr);

    bool activeState() const { return m_activeState; }
    void setActiveState(bool active);

signals:
    void activeStateChanged(bool val);

public slots:
    void handleDataAvailable(DataFromDevice data) override;

private:
    bool m_activeState = false;
};
