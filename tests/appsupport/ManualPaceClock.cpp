/*
 * Simulates time for timers. The clock and its timers share one State, which holds the present
 * time, a count of starts and plain pointers to the living timers. Starting a timer turns its
 * interval into an absolute due time; advance() then fires the earliest due timer again and again
 * until none is left in the span.
 */
#include "appsupport/ManualPaceClock.h"

#include <algorithm>

namespace KstTest {

struct ManualPaceClock::State
{
    long now = 0;
    long starts = 0;
    std::vector<Timer*> timers;
};

class ManualPaceClock::Timer : public PaceTimer
{
public:
    explicit Timer(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
        m_state->timers.push_back(this);
    }
    ~Timer() override
    {
        // The timer shares ownership of State, so it can still unregister here after the clock is
        // gone.
        auto& timers = m_state->timers;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }

    void start(int intervalMs) override
    {
        m_active = true;
        m_due = m_state->now + intervalMs;
        // Breaks ties between equal due times; a restart takes a new number and so goes behind.
        m_order = ++m_state->starts;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    bool dueBy(long time) const { return m_active && m_due <= time; }
    bool before(const Timer& other) const
    {
        return m_due != other.m_due ? m_due < other.m_due : m_order < other.m_order;
    }
    long due() const { return m_due; }
    void fire()
    {
        // Cleared before runOut(), so a handler that starts the timer again leaves it active.
        m_active = false;
        runOut();
    }

private:
    std::shared_ptr<State> m_state;
    bool m_active = false;
    long m_due = 0;
    long m_order = 0;
};

ManualPaceClock::ManualPaceClock()
    : m_state(std::make_shared<State>())
{
}

ManualPaceClock::~ManualPaceClock() = default;

std::unique_ptr<PaceTimer> ManualPaceClock::makeTimer()
{
    return std::make_unique<Timer>(m_state);
}

long ManualPaceClock::now() const
{
    return m_state->now;
}

void ManualPaceClock::advance(long milliseconds)
{
    const long until = m_state->now + milliseconds;
    for (;;) {
        Timer* next = nullptr;
        // Searched afresh after each firing, since a time-out may start, stop, create or destroy
        // timers.
        for (Timer* timer : m_state->timers) {
            if (timer->dueBy(until) && (!next || timer->before(*next)))
                next = timer;
        }
        if (!next)
            break;
        // Advancing by 100 from 0, a timer of 30 that restarts itself fires at 30, 60 and 90; the
        // clock then ends at 100.
        m_state->now = next->due();
        next->fire();
    }
    m_state->now = until;
}

} // namespace KstTest
