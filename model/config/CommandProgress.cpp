/*
 * Moves a value towards a target in equal steps: advance() fixes the step size, tick() applies it
 * and stops at the target.
 */
#include "config/CommandProgress.h"

#include <algorithm>

CommandProgress::CommandProgress(float value, float target)
    : m_value(value)
    , m_target(target)
{
}

void CommandProgress::start()
{
    m_active = true;
    m_value = 0.0f;
    m_target = 0.0f;
    m_step = 0.0f;
}

void CommandProgress::advance(float delta, float steps)
{
    if (m_value > m_target)
        m_target = m_value;
    m_target = std::min(1.0f, m_target + delta);
    // From 0.2 to 0.5 in 3 steps gives 0.1 a tick; fewer than 1 step counts as 1.
    m_step = (m_target - m_value) / std::max(1.0f, steps);
    m_active = true;
}

bool CommandProgress::tick()
{
    if (!m_active)
        return false;
    m_value = std::min(m_target, m_value + m_step);
    return true;
}
