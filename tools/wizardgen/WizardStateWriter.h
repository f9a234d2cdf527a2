#pragma once

#include "wizardgen/WizardDefinition.h"

#include <string>
#include <vector>

// Writes the C++ of a state machine from its definition: the parameter holder
// template, the machine class (header and source) and a table class that
// describes the machine as data (names, bounds and rules).
class WizardStateWriter
{
public:
    struct File
    {
        std::string name;
        std::string text;
    };

    // sourceName is the definition file's name, quoted in the generated banners.
    WizardStateWriter(const WizardDefinition& definition, const std::string& sourceName);

    std::vector<File> files() const;

    std::string holderHeader() const;
    std::string classHeader() const;
    std::string classSource() const;
    std::string tableHeader() const;
    std::string tableSource() const;

private:
    std::string banner() const;
    std::string stateEnum() const;
    std::string parameterType(const WizardParameter& parameter) const;
    std::string literal(const WizardParameter& parameter, const std::string& value) const;
    std::string termTest(const WizardTerm& term) const;
    std::string inputSignature(const WizardInput& input, bool named) const;
    std::string dispatchTable(const std::string& signature, const std::string& suffix, bool prefix) const;
    void writeInputFunctions(std::string& out) const;
    void writeParameterFunctions(std::string& out) const;
    void writeTransitions(std::string& out) const;

    const WizardDefinition& m_definition;
    std::string m_sourceName;
    std::string m_module;
};
