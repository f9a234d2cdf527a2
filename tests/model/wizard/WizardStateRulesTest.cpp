// The machine against the wizard's rule lists, kept in the test data in their
// own notation: for every state, each rule fires when its terms hold and no
// earlier rule's do, and nothing fires when no rule holds.

#include "WizardStateTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

using Table = CMoravexWizardStateTable;
using WizardTest::Machine;

namespace {

// One condition of a rule: an input that must be set, or a parameter that must have a given value.
struct Term
{
    bool input = false;
    // Number of the input or parameter; -1 marks a name that was not found, which the table test
    // reports.
    int index = -1;
    double value = 1; // inputs: set
    std::string text;
};

// Fires when all of its terms hold. The text keeps the notation of the data file for failure
// messages.
struct Rule
{
    std::vector<Term> terms;
    int destination = -1;
    std::string text;
};

// The rules stay in file order, and that order matters: the first rule that holds wins.
struct StateRules
{
    int number = -1;
    std::string name;
    std::vector<Rule> rules;
};

// Strips spaces only, not tabs. Text of nothing but spaces gives an empty string; otherwise the
// second search can't fail, because a character other than a space is known to exist.
std::string trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Cuts at each whole separator and trims the parts, so there is at least one part even for empty
// text. "Choice=Yes & Next" with " & " is cut at 10, goes on from 13 and gives "Choice=Yes" and
// "Next".
std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(trim(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos)
            return parts;
        start = at + separator.size();
    }
}

// The equals sign decides the kind: "Next" is an input, while "Choice=Yes" is a parameter whose
// value name is turned into its number.
Term parseTerm(const std::string& text)
{
    static const std::map<std::string, int> inputs = {{"Next", WizardTest::Next},
                                                      {"Previous", WizardTest::Previous},
                                                      {"Exit", WizardTest::Exit},
                                                      {"Cancel", WizardTest::Cancel},
                                                      {"Timer", WizardTest::Timer}};
    Term term;
    term.text = text;
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        term.input = true;
        term.index = inputs.count(text) ? inputs.at(text) : -1;
        return term;
    }
    term.index = WizardTest::parameterIndex(text.substr(0, equals));
    // An unknown parameter has no table entry in which to look up the value, so the lookup is
    // skipped and the index stays -1.
    if (term.index >= 0)
        term.value = WizardTest::parameterValue(term.index, text.substr(equals + 1));
    return term;
}

// Reads the file on first use and keeps the result for all tests. Each line holds one state,
// "number name | terms -> destination | ...". A file that can't be opened gives an empty list,
// which the state count in the table test catches.
const std::vector<StateRules>& expectedRules()
{
    static const std::vector<StateRules> all = [] {
        std::vector<StateRules> states;
        std::ifstream in(std::string(MORAVEX_TEST_DATA_DIR) + "/wizard/WizardRules.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            const std::vector<std::string> fields = split(line, " | ");
            StateRules state;
            std::istringstream head(fields[0]);
            head >> state.number >> state.name;
            for (std::size_t i = 1; i < fields.size(); ++i) {
                const std::vector<std::string> sides = split(fields[i], " -> ");
                Rule rule;
                rule.text = fields[i];
                // A field without an arrow has only one side, so at(1) throws instead of letting a
                // malformed rule through.
                rule.destination = WizardTest::stateIndex(sides.at(1));
                for (const std::string& term : split(sides.at(0), " & "))
                    rule.terms.push_back(parseTerm(term));
                state.rules.push_back(rule);
            }
            states.push_back(state);
        }
        return states;
    }();
    return all;
}

// The values of the flags and parameters that a case fixes; the rest keep
// their start values (flags false, parameters at their defaults).
using Key = std::pair<bool, int>;
using Assignment = std::map<Key, double>;

// Inputs and parameters are both numbered from 0, so the flag is part of the key to keep input 0
// apart from parameter 0.
Key keyOf(const Term& term)
{
    return {term.input, term.index};
}

// Values that make a term false, the start value first when it does.
std::vector<double> falsifying(const Term& term)
{
    if (term.input)
        return {0};
    const Table::Parameter& p = Table::parameter(term.index);
    std::vector<double> values;
    // The start value comes first because it changes the machine least; the search takes the first
    // value that works.
    if (p.defaultValue != term.value)
        values.push_back(p.defaultValue);
    switch (p.kind) {
    case Table::ParameterKind::Enumeration:
        // All the remaining values, without the rule's own and the default already listed. With
        // three values, default 0 and rule value 2, the list becomes 0, 1.
        for (int v = 0; v < p.valueCount; ++v) {
            if (v != term.value && v != p.defaultValue)
                values.push_back(v);
        }
        break;
    case Table::ParameterKind::Bool:
        values.push_back(1 - term.value);
        break;
    case Table::ParameterKind::Int:
    case Table::ParameterKind::Float:
        // One different number is enough: 1 for a rule value of 0, otherwise 0. It may repeat the
        // default, which only costs a second try.
        values.push_back(term.value == 0 ? 1 : 0);
        break;
    }
    return values;
}

// Fixes values so that rules first..end-1 each have a false term.
bool falsifyFrom(const std::vector<Rule>& rules, std::size_t first, std::size_t end, Assignment& fixed)
{
    // No rule left to falsify, so the values collected so far are the answer and stay in the map.
    if (first == end)
        return true;
    const Rule& rule = rules[first];
    for (const Term& term : rule.terms) {
        const auto it = fixed.find(keyOf(term));
        // This rule is already false through a value fixed earlier, so it needs no new one and the
        // search moves on.
        if (it != fixed.end() && it->second != term.value)
            return falsifyFrom(rules, first + 1, end, fixed);
    }
    for (const Term& term : rule.terms) {
        // A value fixed here equals the term's own, as the loop above has shown, and may belong to
        // the rule under test, so it must not be changed.
        if (fixed.count(keyOf(term)))
            continue;
        for (double value : falsifying(term)) {
            // Tries a value and carries on with the later rules. If one of them can't be made
            // false with it, the value is taken back before the next is tried. With Next fixed as
            // set, a rule "Choice=Yes & Next" can only be falsified through Choice.
            fixed[keyOf(term)] = value;
            if (falsifyFrom(rules, first + 1, end, fixed))
                return true;
            fixed.erase(keyOf(term));
        }
    }
    // All terms are fixed at the rule's values, or each choice failed further on. The map is as
    // the caller passed it, so the caller can try its own next value.
    return false;
}

// Puts a fresh machine into `state`, fixes the values all at once and
// evaluates the rules a single time. Returns the tick's result.
bool runCase(Machine& m, int state, const Assignment& fixed)
{
    m.setCMoravexWizardStateState(static_cast<eCMoravexWizardStateState>(state));
    const auto timer = fixed.find(Key{true, WizardTest::Timer});
    // The evaluation itself runs inside a tick, so the Timer flag can't be given like the other
    // inputs. The tick is accepted only if the case sets Timer and is refused otherwise.
    const bool tick = timer != fixed.end() && timer->second != 0;
    return m.evaluateWith(
        [&] {
            for (const auto& [key, value] : fixed) {
                // Timer is left out because it travels through the tick's result. A failing ASSERT
                // leaves only this lambda, so the evaluation still follows, with the remaining
                // values not set.
                if (!key.first)
                    ASSERT_TRUE(Table::parameter(key.second).set(m, value)) << Table::parameter(key.second).name;
                else if (value != 0 && key.second != WizardTest::Timer)
                    m.give(static_cast<WizardTest::Input>(key.second));
            }
        },
        tick);
}

std::string describe(const Assignment& fixed)
{
    // Must keep the order of WizardTest::Input, whose numbers index it.
    static const char* inputs[] = {"Next", "Previous", "Exit", "Cancel", "Timer"};
    std::string text;
    for (const auto& [key, value] : fixed) {
        text += text.empty() ? "" : ", ";
        text += key.first ? std::string(inputs[key.second]) : std::string(Table::parameter(key.second).name);
        // For messages only: the cast drops decimals, so a float value may read shorter than the
        // one used.
        text += "=" + std::to_string(static_cast<int>(value));
    }
    return text;
}

TEST(WizardStateRules, GeneratedTablesHoldExactlyTheListedRules)
{
    const std::vector<StateRules>& expected = expectedRules();
    // Must hold before the loop, which uses the state numbers from the file as table indices.
    ASSERT_EQ(static_cast<int>(expected.size()), Table::stateCount());
    for (const StateRules& state : expected) {
        SCOPED_TRACE(state.name);
        ASSERT_EQ(WizardTest::stateIndex(state.name), state.number);
        const Table::State& generated = Table::state(state.number);
        ASSERT_EQ(static_cast<std::size_t>(generated.ruleCount), state.rules.size());
        for (std::size_t r = 0; r < state.rules.size(); ++r) {
            const Rule& rule = state.rules[r];
            SCOPED_TRACE(rule.text);
            // A state's rules lie next to each other in the table, and so do a rule's terms, so
            // the position in the file is added to the first index. Comparing by position also
            // checks the order of the rules.
            const Table::Rule& g = Table::rule(generated.firstRule + static_cast<int>(r));
            EXPECT_EQ(g.source, state.number);
            ASSERT_GE(rule.destination, 0);
            EXPECT_EQ(g.destination, rule.destination);
            ASSERT_EQ(static_cast<std::size_t>(g.termCount), rule.terms.size());
            for (std::size_t t = 0; t < rule.terms.size(); ++t) {
                const Table::Term& term = Table::term(g.firstTerm + static_cast<int>(t));
                ASSERT_GE(rule.terms[t].index, 0) << rule.terms[t].text;
                EXPECT_EQ(term.kind == Table::TermKind::Input, rule.terms[t].input);
                EXPECT_EQ(term.index, rule.terms[t].index);
                // An input term has no value of its own in the file, only the preset 1, so there
                // is nothing to compare.
                if (!rule.terms[t].input) {
                    EXPECT_EQ(term.value, rule.terms[t].value);
                }
            }
        }
    }
}

TEST(WizardStateRules, EachRuleFiresWhenItHoldsAndNoEarlierRuleDoes)
{
    int cases = 0;
    for (const StateRules& state : expectedRules()) {
        for (std::size_t k = 0; k < state.rules.size(); ++k) {
            const Rule& rule = state.rules[k];
            SCOPED_TRACE(state.name + ": " + rule.text);
            Assignment fixed;
            // The rule's own terms are fixed first, so that the search for the earlier rules has
            // to work around them.
            for (const Term& term : rule.terms)
                fixed[keyOf(term)] = term.value;
            // Only rules 0 to k-1 have to be false; later ones may hold too, since they lose to
            // this one. A failure means that the rule can't be reached at all.
            ASSERT_TRUE(falsifyFrom(state.rules, 0, k, fixed)) << "no earlier rule can be made false";
            SCOPED_TRACE(describe(fixed));

            Machine m;
            const auto timer = fixed.find(Key{true, WizardTest::Timer});
            const bool ticked = timer != fixed.end() && timer->second != 0;
            const bool result = runCase(m, state.number, fixed);
            EXPECT_EQ(WizardTest::stateName(m.state()), WizardTest::stateName(rule.destination));
            // Also shows that exactly one transition ran: a second one would have recorded the
            // destination as the last state, unless the rule leads back to its own state.
            EXPECT_EQ(m.lastState(), state.number);
            // A case without Timer is evaluated in a refused tick, so it returns false even though
            // its rule moved the machine.
            EXPECT_EQ(result, ticked) << "a tick that was accepted and moved the machine returns true";
            ++cases;
        }
    }
    // One case for each rule. The fixed total keeps the test from passing on a list that was cut
    // short or came out empty.
    EXPECT_EQ(cases, 721);
}

TEST(WizardStateRules, StateHoldsWhenNoRuleHolds)
{
    for (const StateRules& state : expectedRules()) {
        SCOPED_TRACE(state.name);
        Assignment fixed;
        // Starts from an empty map and falsifies all the rules together. A state without rules
        // passes at once with nothing fixed.
        ASSERT_TRUE(falsifyFrom(state.rules, 0, state.rules.size(), fixed));
        Machine m;
        // Falsifying never sets Timer, so the tick is refused and returns false. The state check
        // after it shows that no rule fired.
        EXPECT_FALSE(runCase(m, state.number, fixed)) << describe(fixed);
        EXPECT_EQ(m.state(), state.number);
    }
}

} // namespace
