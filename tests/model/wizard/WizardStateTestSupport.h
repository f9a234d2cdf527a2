#pragma once

#include "wizard/CMoravexWizardState.h"
#include "wizard/CMoravexWizardStateTable.h"

#include <functional>
#include <string>
#include <utility>

// The machine's private members, read-only.
class CMoravexWizardStateProbe
{
public:
    static eCMoravexWizardStateState lastState(const CMoravexWizardState& m) { return m._lastState; }
    static int nesting(const CMoravexWizardState& m) { return m._checkConditionLock; }
    // Input flags in input order: Next, Previous, Exit, Cancel, Timer.
    static bool flag(const CMoravexWizardState& m, int input)
    {
        const bool flags[] = {m._WizardNext, m._WizardPrevious, m._WizardExit, m._WizardCancel, m._WizardTimer};
        return flags[input];
    }
};

namespace WizardTest {

enum Input
{
    Next,
    Previous,
    Exit,
    Cancel,
    Timer
};

// The machine with its state change opened up, and a way to set flags and
// parameters together so that the rules are evaluated once, over all of them.
class Machine : public CMoravexWizardState
{
public:
    using CMoravexWizardState::setCMoravexWizardStateState;

    eCMoravexWizardStateState state() const { return getCMoravexWizardStateState(); }
    eCMoravexWizardStateState lastState() const { return CMoravexWizardStateProbe::lastState(*this); }
    int nesting() const { return CMoravexWizardStateProbe::nesting(*this); }
    bool flag(Input input) const { return CMoravexWizardStateProbe::flag(*this, input); }

    bool give(Input input)
    {
        switch (input) {
        case Next:
            return UpdateWizardNext();
        case Previous:
            return UpdateWizardPrevious();
        case Exit:
            return UpdateWizardExit();
        case Cancel:
            return UpdateWizardCancel();
        case Timer:
            break;
        }
        return UpdateWizardTimer(50);
    }

    // Runs `arrange` inside a tick, where input and parameter functions only
    // record; the tick's own flag becomes `timer`. Returns the tick's result.
    bool evaluateWith(std::function<void()> arrange, bool timer)
    {
        m_arrange = std::move(arrange);
        m_timer = timer;
        return UpdateWizardTimer(50);
    }

    bool WizardTimerFxn(unsigned long elapsedms) override
    {
        if (!m_arrange)
            return CMoravexWizardState::WizardTimerFxn(elapsedms);
        std::function<void()> arrange = std::move(m_arrange);
        m_arrange = nullptr;
        arrange();
        return m_timer;
    }

private:
    std::function<void()> m_arrange;
    bool m_timer = true;
};

inline int stateIndex(const std::string& name)
{
    for (int i = 0; i < CMoravexWizardStateTable::stateCount(); ++i) {
        if (name == CMoravexWizardStateTable::state(i).name)
            return i;
    }
    return -1;
}

inline int parameterIndex(const std::string& name)
{
    for (int i = 0; i < CMoravexWizardStateTable::parameterCount(); ++i) {
        if (name == CMoravexWizardStateTable::parameter(i).name)
            return i;
    }
    return -1;
}

// Number of an enumeration's value name, or of "true"/"false", or the integer itself.
inline double parameterValue(int parameter, const std::string& text)
{
    const CMoravexWizardStateTable::Parameter& p = CMoravexWizardStateTable::parameter(parameter);
    for (int v = 0; v < p.valueCount; ++v) {
        if (text == p.values[v])
            return v;
    }
    if (text == "true" || text == "false")
        return text == "true" ? 1 : 0;
    return std::stod(text);
}

inline std::string stateName(int state)
{
    if (state < 0 || state >= CMoravexWizardStateTable::stateCount())
        return "#" + std::to_string(state);
    return CMoravexWizardStateTable::state(state).name;
}

} // namespace WizardTest
