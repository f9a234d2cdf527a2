#pragma once

#include "tuning/AmplifierInfo.h"

#include <array>
#include <string>

class AmplifierChoices;
class CabinetInfo;
class OutputLayout;
class WizardContext;

// Where the amplifier walk stands on each output index 0..5, shared by the
// PA's and the monitors' amplifier screens, and what those screens do to one
// output: the chosen amplifier's kind into the walk and the machine (Custom,
// K-Lume, several sensitivities), its sensitivity and level lists, the picks
// stored, and the speakers' own amplifiers on powered outputs.
class AmpWalk
{
public:
    struct State
    {
        std::array<AmplifierInfo, 6> outputAmpInfos;
        std::array<bool, 6> ampChanged{};
        std::array<std::string, 6> previousSensitivity;
        std::array<bool, 6> outputPowered{};
        std::array<bool, 6> customAmp{};
        std::array<bool, 6> kLumeAmp{};
        std::array<bool, 6> adjustSensitivity{};
        // The PA walk's sub-amplifier bridging screen is due, and it is
        // going back through its ways.
        bool bridgePending = false;
        bool steppingBack = false;
    };

    AmpWalk(WizardContext& context, OutputLayout& outputs, AmplifierChoices& amplifiers);

    State& state() { return m_state; }
    const State& state() const { return m_state; }
    // The flag of that output; false for an index outside 0..5.
    static bool flag(const std::array<bool, 6>& flags, int output);

    // A setup run's start: no output powered or marked, no sub bridged.
    void resetForRun();
    // The chosen amplifier of the output classified; the amplifier read.
    AmplifierInfo classifyChosenAmp(int output);
    // After the amplifier screen: whether the pick changed the output's
    // amplifier, and its lists for that answer.
    void listChosenAmp(int output, const AmplifierInfo& amplifier);
    // The amplifier choice holds one of the library's amplifiers; else the
    // library's first (the flow error without any).
    void validateAmpChoice(const std::string& choiceName);
    // The sensitivity list (remembering the stored sensitivity) and its pick;
    // a changed sensitivity selects the suggested level.
    void prepareAmpSensitivities(int output);
    void storeAmpSensitivity(int output);
    // The level list (defaults once per changed amplifier), the stored level
    // shown, and the pick stored.
    void prepareAmpLevels(int output);
    void showStoredAmpLevel(int output);
    void storeAmpLevel(int output);
    // Outputs first..end-1 feed the speaker: powered ones take the speaker's
    // own amplifier entry; false (with the error shown) when it has none.
    bool setSpeakerAmps(const CabinetInfo& speaker, bool changed, int first, int end);

private:
    WizardContext& m_context;
    OutputLayout& m_outputs;
    AmplifierChoices& m_amplifiers;
    State m_state;
};
