#pragma once

#include <string>
#include <vector>

// One parameter of the machine: a named value with a default and a maximum.
struct WizardParameter
{
    enum class Kind
    {
        Enumeration,
        Bool,
        Int,
        Float
    };

    std::string name;
    std::string type; // the enumeration's type name, or bool, int, float
    Kind kind = Kind::Enumeration;
    std::string function; // the update function
    std::string defaultValue;
    std::string maximum; // a literal; for an enumeration its last value
    std::vector<std::string> values; // enumerations only, numbered from 0
    int line = 0;
};

// One input: a function that latches a flag and runs the state's handler.
struct WizardInput
{
    std::string name;
    std::string function;
    std::string argumentType; // empty when the input takes no argument
    std::string argumentName;
    std::string maximum; // largest accepted argument; empty for none
    int line = 0;
};

// A rule term: an input flag is set, or a parameter holds a value.
struct WizardTerm
{
    enum class Kind
    {
        Input,
        Parameter
    };

    Kind kind = Kind::Input;
    std::string name;
    bool enumValue = false; // value names an enumerator (else it is a literal)
    std::string value;
    int index = -1; // of the input or parameter, once resolved
    int line = 0;
};

// Terms joined by "and"; the first rule of a state whose terms all hold fires.
struct WizardRule
{
    std::vector<WizardTerm> terms;
    std::string destination;
    int destinationIndex = -1;
    int line = 0; // of CHANGE_DESTINATION
};

struct WizardState
{
    std::string name;
    std::vector<WizardRule> rules;
    int line = 0;
};

// Everything a state-definition file declares, names resolved to indices.
class WizardDefinition
{
public:
    std::string module;
    std::vector<std::string> headers;
    std::vector<WizardParameter> parameters;
    std::vector<WizardInput> inputs;
    std::vector<WizardState> states;

    int findState(const std::string& name) const;
    int findParameter(const std::string& name) const;
    int findInput(const std::string& name) const;

    // Index of an enumeration's value, -1 when it has no such value.
    static int findValue(const WizardParameter& parameter, const std::string& value);

    std::size_t ruleCount() const;
};
