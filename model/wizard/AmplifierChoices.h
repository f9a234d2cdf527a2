#pragma once

#include <string>

class AmpSpecs;
class AmplifierInfo;
class WizardContext;

// The amplifier lists of an amplifier choice of the record (Output1Amp ..
// Output6Amp): its sensitivities and, for the chosen sensitivity, its
// levels with the one the wizard suggests. An amplifier text that is no
// summary changes nothing; one without data in the library throws
// MissingAmplifierDataException.
class AmplifierChoices
{
public:
    explicit AmplifierChoices(WizardContext& context);

    void setupAmpSensitivityChoices(const std::string& ampChoiceName, bool selectFirst);
    void setupAmpLevelChoices(const std::string& ampChoiceName, bool selectSuggested);
    // Reads the amplifier of that choice and loads its data; false when the
    // text is no amplifier summary.
    bool readChosenAmplifier(const std::string& ampChoiceName, AmplifierInfo& amplifier);
    // The level position to offer first for one sensitivity setting of that amplifier.
    static std::string suggestedAmpLevel(const AmpSpecs& specs, const AmplifierInfo& amplifier);
    // Same brand, series and model.
    static bool sameAmplifier(const AmplifierInfo& a, const AmplifierInfo& b);

private:
    WizardContext& m_context;
};
