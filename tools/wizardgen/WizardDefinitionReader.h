#pragma once

#include "wizardgen/WizardDefinition.h"

#include <string>

// Reads the text of a state-definition file (LF or CR LF line ends) into a
// definition whose names are all resolved. Throws WizardDefinitionError for
// a malformed file and for any name that the file does not declare.
class WizardDefinitionReader
{
public:
    static WizardDefinition read(const std::string& text);

private:
    enum class Block
    {
        None,
        Parameter,
        Input,
        State,
        Change
    };
    enum class RulePosition
    {
        Start, // nothing of a rule read yet
        NeedTerm, // after a logic operator
        NeedValue, // after a parameter name
        AfterTerm // a term is complete
    };
    struct ChangeBlock
    {
        std::string source;
        int sourceLine = 0;
        std::vector<WizardRule> rules;
    };

    WizardDefinitionReader() = default;

    void statement(const std::string& keyword, const std::string& argument, int line);
    void topLevel(const std::string& keyword, const std::string& argument, int line);
    void parameterStatement(const std::string& keyword, const std::string& argument, int line);
    void inputStatement(const std::string& keyword, const std::string& argument, int line);
    void stateStatement(const std::string& keyword, const std::string& argument, int line);
    void changeStatement(const std::string& keyword, const std::string& argument, int line);
    void endParameter(int line);
    void endInput(int line);
    void finish(int lastLine);
    void resolveTerm(WizardTerm& term, const std::string& stateName);

    WizardDefinition m_definition;
    Block m_block = Block::None;
    int m_blockLine = 0;
    WizardParameter m_parameter;
    bool m_parameterHasMax = false;
    WizardInput m_input;
    WizardState m_state;
    ChangeBlock m_change;
    WizardRule m_rule;
    RulePosition m_position = RulePosition::Start;
    std::vector<ChangeBlock> m_changes;
};
