// The amplifier screens' lists: the sensitivities of the chosen amplifier and
// the levels of the chosen sensitivity, with the level the wizard suggests.

#include "wizard/zelMoravexWizard.h"

#include "common/ObjectSvTexts.h"
#include "tuning/Amp.h"
#include "tuning/AmpSpecs.h"
#include "tuning/AmplifierInfo.h"
#include "tuning/MissingAmplifierDataException.h"

// Returns the record's own SV, not a copy of its text, so a setValue on the result changes the
// user's recorded choice. An SV of another type throws instead of being converted.
Kst::SV<Kst::OxaString>& zelMoravexWizard::textChoiceSV(const std::string& name)
{
    Kst::SVBase& sv = svNamed(choiceRecord(), name);
    auto* text = dynamic_cast<Kst::SV<Kst::OxaString>*>(&sv);
    if (!text)
        throw Kst::BadSVTypeException(sv.getId());
    return *text;
}

bool zelMoravexWizard::readChosenAmplifier(const std::string& ampChoiceName, AmplifierInfo& amplifier)
{
    // False means the recorded text gives no amplifier. Both callers then return early and leave
    // the choice list and the record as they are.
    if (!amplifier.fromXml(textChoiceSV(ampChoiceName).getValue(Kst::InternalAddress(), false)))
        return false;
    // The library lists nothing for an amplifier without data; the screens
    // need to say so.
    if (m_wizardInfo.amplifierFiles().count(amplifier) == 0)
        throw MissingAmplifierDataException(Amp(amplifier));
    m_wizardInfo.loadAmplifierData(amplifier);
    return true;
}

// The record names follow a pattern: the amplifier's SV name plus "Sensitivity" here, plus "Level"
// in setupAmpLevelChoices.
void zelMoravexWizard::setupAmpSensitivityChoices(const std::string& ampChoiceName, bool selectFirst)
{
    Kst::SV<Kst::OxaString>& sensitivity = textChoiceSV(ampChoiceName + "Sensitivity");
    AmplifierInfo amplifier;
    if (!readChosenAmplifier(ampChoiceName, amplifier))
        return;
    std::vector<Kst::OxaString> sensitivities;
    m_wizardInfo.getAmpSensitivities(amplifier, sensitivities);
    fillChoiceList(WizardGenericAmpSensitivityId, sensitivities, sensitivity.getValue(Kst::InternalAddress(), false));
    // An empty list has no first entry, so the record then keeps its sensitivity. Otherwise the
    // record is written first and the list filled again to show the new choice.
    if (selectFirst && !sensitivities.empty()) {
        sensitivity.setValue(sensitivities.front(), Kst::InternalAddress(), true);
        fillChoiceList(WizardGenericAmpSensitivityId, sensitivities, sensitivities.front());
    }
}

// The levels depend on the sensitivity in the record, so a new sensitivity has to be recorded
// before this runs.
void zelMoravexWizard::setupAmpLevelChoices(const std::string& ampChoiceName, bool selectSuggested)
{
    const std::string sensitivity = textChoiceSV(ampChoiceName + "Sensitivity").getValue(Kst::InternalAddress(), false);
    Kst::SV<Kst::OxaString>& level = textChoiceSV(ampChoiceName + "Level");
    AmplifierInfo amplifier;
    if (!readChosenAmplifier(ampChoiceName, amplifier))
        return;
    std::vector<Kst::OxaString> levels;
    m_wizardInfo.getAmpLevels(amplifier, sensitivity, levels);
    fillChoiceList(WizardGenericAmpLevelId, levels, level.getValue(Kst::InternalAddress(), false));
    if (!selectSuggested)
        return;
    AmpSpecs specs;
    m_wizardInfo.getAmpSpecs(amplifier, sensitivity, specs);
    const std::string suggestion = suggestedAmpLevel(specs, amplifier);
    level.setValue(suggestion, Kst::InternalAddress(), true);
    fillChoiceList(WizardGenericAmpLevelId, levels, suggestion);
}

// Takes the middle entry's maxInput, rounds it down to a usual step and looks from the middle
// towards one end for an entry with exactly that step. With maxInput values 20, 17, 15, 14, 12 the
// middle is index 2, 15 rounds down to 14, and the upward search finds index 3.
std::string zelMoravexWizard::suggestedAmpLevel(const AmpSpecs& specs, const AmplifierInfo& amplifier)
{
    const std::vector<AmpData>& data = specs.data;
    const std::size_t count = data.size();
    if (count == 0)
        return specs.suggestedSelection;
    const std::size_t middle = count / 2;
    const float x = data[middle].maxInput;

    // The usual level steps; an input level that is no number searches for 12 upwards.
    float step = 12;
    bool upwards = true;
    // Below 4 the step lies above the middle's value, so the search turns round: with 8, 4, 2, 1,
    // 0.5 it goes from index 2 down to index 1.
    if (x < 4) {
        step = 4;
        upwards = false;
    } else if (x >= 4) {
        // The candidates ascend, so the last one not above x wins: 13 gives 12, and 26 gives 20.
        for (const float candidate : {4.0f, 8.0f, 12.0f, 14.0f, 17.0f, 20.0f}) {
            if (candidate <= x)
                step = candidate;
        }
    }
    // These amplifiers list their positions the other way round.
    if (amplifier.brand == "Ormun" && amplifier.series == "K-Lume")
        upwards = !upwards;

    // Stays the answer when no entry on the searched side equals the step.
    std::size_t chosen = middle;
    if (upwards) {
        for (std::size_t i = middle; i < count; ++i) {
            if (data[i].maxInput == step) {
                chosen = i;
                break;
            }
        }
    } else {
        // Stopping at 1 also keeps the unsigned index from wrapping below zero.
        for (std::size_t i = middle; i >= 1; --i) {
            if (data[i].maxInput == step) {
                chosen = i;
                break;
            }
        }
    }
    // Index 0 stands for the library's own suggestion. A single entry, for example, has its middle
    // at 1 / 2 = 0 and so gives suggestedSelection.
    return chosen >= 1 ? std::string(data[chosen].selection) : std::string(specs.suggestedSelection);
}
