/*
 * Passes a single-shot QTimer's timeout to the handler through runOut; the connection ends with
 * the timer member.
 */
#include "controls/QtPaceTimer.h"

QtPaceTimer::QtPaceTimer()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { runOut(); });
}

void QtPaceTimer::start(int intervalMs)
{
    m_timer.start(intervalMs);
}

void QtPaceTimer::stop()
{
    m_timer.stop();
}

bool QtPaceTimer::isActive() const
{
    return m_timer.isActive();
}
