#pragma once

#include <json/json.h>

class WizardContext;

// The signal chain of the wizard's choices: the BuilderConfig built from the
// choice record, the output-EQ types the tunings ask for, and the rebuild
// that applies it.
class ChoiceConfiguration
{
public:
    explicit ChoiceConfiguration(WizardContext& context);

    // Builds the BuilderConfig from the record; code is the PA system's
    // crossover code, 0 without one. A failed build leaves it null.
    void buildConfigFromChoices(int& code);
    // The record's choices in the builder's form, and the crossover code.
    Json::Value choicesForBuilder(int& code);
    const Json::Value& builderConfig() const { return m_builderConfig; }
    // Output 1..6; kind 1 is the output EQ of tunings made for this processor.
    void setOutputPeqType(int output, int kind);
    // Rebuilds the signal chain from the BuilderConfig at once; throws when
    // the configuration object is busy or the rebuild fails.
    void applyReconfig();

private:
    WizardContext& m_context;
    Json::Value m_builderConfig;
};
