#pragma once

#include "controls/PaceTimer.h"

#include <QTimer>

// A pace timer on the event loop of the thread that makes it.
class QtPaceTimer : public PaceTimer
{
public:
    QtPaceTimer();

    void start(int intervalMs) override;
    void stop() override;
    bool isActive() const override;

private:
    QTimer m_timer;
};
