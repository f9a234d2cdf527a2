#pragma once

#include "controls/PaceTimer.h"

#include <memory>
#include <vector>

namespace KstTest {

// A clock of the test's own for the controls' pace timers (a fake event pace):
// its timers run out only as the test moves it on, each at its own time.
class ManualPaceClock
{
public:
    ManualPaceClock();
    ~ManualPaceClock();
    ManualPaceClock(const ManualPaceClock&) = delete;
    ManualPaceClock& operator=(const ManualPaceClock&) = delete;

    // A timer on this clock, for Zq8Control::setPaceTimer; it may outlive the clock.
    std::unique_ptr<PaceTimer> makeTimer();
    // Milliseconds since the clock was made.
    long now() const;
    // Moves the clock on, running out every timer that comes due on the way in
    // time order (then in the order they were started); a timer started by
    // another's time-out counts from that moment.
    void advance(long milliseconds);

private:
    class Timer;
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace KstTest
