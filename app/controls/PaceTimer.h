#pragma once

#include <functional>
#include <utility>

// The single-shot timer a control paces its writes or polls with. The
// application's runs on the GUI thread's event loop (QtPaceTimer); a test puts
// one driven by a clock of its own in its place (Zq8Control::setPaceTimer).
class PaceTimer
{
public:
    virtual ~PaceTimer() = default;

    // Runs out once, intervalMs from now; a running timer starts again.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    // What runs each time the timer runs out.
    void setTimeoutHandler(std::function<void()> handler) { m_handler = std::move(handler); }

protected:
    void runOut()
    {
        if (m_handler)
            m_handler();
    }

private:
    std::function<void()> m_handler;
};
