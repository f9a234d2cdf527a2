#pragma once

#include "tuning/Amp.h"
#include "tuning/AmplifierData.h"
#include "tuning/AmplifierInfo.h"
#include "tuning/Cabinet.h"
#include "tuning/CabinetInput.h"
#include "tuning/Speaker.h"
#include "wizard/OutputGroup.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class AmplifierChoices;
class ChoiceConfiguration;
class SpeakerTuningInfo;
class WizardContext;

// Turns the wizard's choices into the loudspeaker systems on the six
// outputs: which outputs serve which speaker and band, the tunings and
// cabinets that apply, the amplifier of every output and the band levels
// corrected for the amplifiers' gains (build); then writes the systems'
// settings into the signal chain (apply). Group 0 is the PA system, or the
// first monitor without one; groups 1 to 5 are monitors.
class SpeakerSystemBuilder
{
public:
    static constexpr std::size_t MaxGroups = 6;
    static constexpr std::size_t OutputCount = 6;

    SpeakerSystemBuilder(WizardContext& context, AmplifierChoices& amplifiers, ChoiceConfiguration& configuration);
    SpeakerSystemBuilder(const SpeakerSystemBuilder&) = delete;
    SpeakerSystemBuilder& operator=(const SpeakerSystemBuilder&) = delete;
    ~SpeakerSystemBuilder();

    // A choice of the node's "SetupWizardCurrentChoices" as its display text;
    // text is left alone when the node has no such object. A choice the
    // record lacks throws the object model's exception.
    void getChoice(const std::string& name, std::string& text);
    void setChoice(const std::string& name, const std::string& text);

    // Every choice to its default, then the library's first speaker and
    // amplifier with their first sensitivity and suggested level.
    bool setDefaultChoices();
    // Builds the chosen system on a builder of its own; a failure raises the
    // machine's Error.
    bool checkSystem();
    // False on failure, with its text in WizardStatus; what was filled in
    // before the failure stays.
    bool build();
    void buildAndApply();
    // The impedance of the PA sub's first input; 0 when the build fails.
    float getSubImpedance();

    // Writes the built systems into the signal chain: output-EQ types, the
    // rebuild, then every group's bands and the output gains.
    bool apply();
    // Names the working preset after the speaker systems set up (groupCount:
    // the PA system, if any, and each monitor in use) when SetupAutoNaming is
    // "On". Never fails outwards.
    void autoNamePreset(int groupCount, int crossoverCode, const std::vector<Cabinet>& mainCabinets,
                        const std::vector<Cabinet>& subCabinets);
    // The analog output level of output index 0..5 for an amplifier input
    // limit (dBu): the largest step not above it, at least +4 dBu.
    float setOutputGain(int output, float maxInput);
    // The highest input level (dBu) of the amplifier at its chosen
    // sensitivity and level; 20 when the data has no such entry.
    static float ampMaxInput(const Amp& amp, const AmplifierData& data);
    // The gain (dB) of the amplifier at its chosen sensitivity and level; 0
    // when the data has no such entry.
    static float ampGain(const Amp& amp, const AmplifierData& data);

    std::array<Speaker, MaxGroups> mainSpeakers;
    std::array<Speaker, MaxGroups> subSpeakers;
    std::array<std::string, MaxGroups> mainTuningFiles;
    std::array<std::string, MaxGroups> subTuningFiles;
    std::int32_t crossoverCode = 22222;
    std::uint8_t groupCount = 1;
    std::array<OutputGroup, MaxGroups> groups;
    std::array<Cabinet, MaxGroups> mainCabinets;
    std::array<Cabinet, MaxGroups> subCabinets;
    std::array<Amp, OutputCount> amps;
    std::array<AmplifierInfo, OutputCount> ampInfos;
    std::array<AmplifierData, OutputCount> ampData;

private:
    void buildGroups();
    // Brand, series and model of a cabinet choice; "Custom" for a text that is no cabinet.
    void readSpeaker(Speaker& speaker, const std::string& choice);
    void setUpMonitorGroup(std::size_t group, int monitor);
    void computeGroupLayout(std::size_t group);
    bool findSystemTuning(std::size_t group);
    bool findMainTuning(std::size_t group);
    bool findSubTuning(std::size_t group);
    void loadGroupCabinets(std::size_t group);
    static void mergeSubCabinet(Cabinet& a, Cabinet& b, const Cabinet& c, const Cabinet& d);
    void readOutputAmps(std::size_t group);
    void matchAmplifierGains(std::size_t group);
    // The amp of output index k; the layout never reaches past output 6.
    Amp& ampAt(std::size_t k);

    void setGroupPeqTypes(std::size_t group);
    void writeGroup(std::size_t group);
    void writeBand(const CabinetInput& input, const std::string& crossover, const std::string& band, int output,
                   std::size_t amp, int outputCount);
    // Sets one SV of a signal-chain object from its text as the model does;
    // a missing object or SV, or a refused text, is logged and skipped.
    void sendSetLine(const std::string& object, const std::string& sv, const std::string& text);
    void sendSetLine(const std::string& object, const std::string& sv, double number);

    WizardContext& m_context;
    AmplifierChoices& m_amplifiers;
    ChoiceConfiguration& m_configuration;
};
