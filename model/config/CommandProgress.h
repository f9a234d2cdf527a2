#pragma once

// The progress of a running command from 0 to 1: a target that work shares
// raise, and a value that climbs to it in equal steps.
class CommandProgress
{
public:
    explicit CommandProgress(float value = 0.0f, float target = 0.0f);

    // Active, with value, target and step 0.
    void start();
    // Raises the target by delta (at most to 1), to be reached in steps ticks.
    void advance(float delta, float steps);
    // One step towards the target; false while no progress run is active.
    bool tick();

    bool isActive() const { return m_active; }
    float value() const { return m_value; }
    float target() const { return m_target; }

private:
    bool m_active = false;
    float m_value;
    float m_target;
    float m_step = 0.0f;
};
