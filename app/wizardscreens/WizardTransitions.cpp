/*
 * Answers whether a wizard state reacts to a named input by searching the static state table.
 * Setting the state runs that search once for "WizardPrevious" and keeps the answer, so reading
 * takesPrevious costs nothing.
 */
#include "wizardscreens/WizardTransitions.h"

#include "wizard/CMoravexWizardStateTable.h"

#include <cstring>

namespace {

using Table = CMoravexWizardStateTable;

// Position of the input in the table, which is what the rule terms refer to; -1 for an unknown
// name.
int inputIndex(const char* name)
{
    for (int i = 0; i < Table::inputCount(); ++i) {
        if (std::strcmp(Table::input(i).name, name) == 0)
            return i;
    }
    return -1;
}

// The machine's name of a state: the WizardState text of state 0 carries its number.
QByteArray machineName(const QString& state)
{
    // "Inactive = 0" has the separator at 8, so the first 8 characters, "Inactive", remain.
    const int number = state.indexOf(QLatin1String(" = "));
    return (number < 0 ? state : state.left(number)).toUtf8();
}

} // namespace

WizardTransitions::WizardTransitions(QObject* parent)
    : QObject(parent)
{
}

void WizardTransitions::setWizardState(const QString& state)
{
    if (m_wizardState == state)
        return;
    m_wizardState = state;
    // Set before the signal, which announces both properties.
    m_takesPrevious = takesInput(state, "WizardPrevious");
    emit wizardStateChanged(state);
}

bool WizardTransitions::takesInput(const QString& state, const char* input)
{
    const int wanted = inputIndex(input);
    const QByteArray name = machineName(state);
    if (wanted < 0 || name.isEmpty())
        return false;
    for (int s = 0; s < Table::stateCount(); ++s) {
        const Table::State& entry = Table::state(s);
        if (name != entry.name)
            continue;
        // A state's rules, and a rule's terms, are consecutive runs given by first index and
        // count.
        for (int r = entry.firstRule; r < entry.firstRule + entry.ruleCount; ++r) {
            const Table::Rule& rule = Table::rule(r);
            for (int t = rule.firstTerm; t < rule.firstTerm + rule.termCount; ++t) {
                const Table::Term& term = Table::term(t);
                if (term.kind == Table::TermKind::Input && term.index == wanted)
                    return true;
            }
        }
        return false;
    }
    return false;
}
