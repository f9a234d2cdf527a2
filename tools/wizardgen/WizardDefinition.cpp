/*
 * Finds states, parameters, inputs and enumeration values by name with a linear search that gives
 * the position in the vector or -1, and adds up the rules of the states.
 */
#include "wizardgen/WizardDefinition.h"

namespace {

// Takes vectors whose items have a name member; the comparison is case-sensitive and the first
// match wins.
template <typename T>
int indexByName(const std::vector<T>& items, const std::string& name)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int WizardDefinition::findState(const std::string& name) const
{
    return indexByName(states, name);
}

int WizardDefinition::findParameter(const std::string& name) const
{
    return indexByName(parameters, name);
}

int WizardDefinition::findInput(const std::string& name) const
{
    return indexByName(inputs, name);
}

int WizardDefinition::findValue(const WizardParameter& parameter, const std::string& value)
{
    for (std::size_t i = 0; i < parameter.values.size(); ++i) {
        if (parameter.values[i] == value)
            return static_cast<int>(i);
    }
    return -1;
}

std::size_t WizardDefinition::ruleCount() const
{
    std::size_t count = 0;
    for (const WizardState& state : states)
        count += state.rules.size();
    return count;
}
