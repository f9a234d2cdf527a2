/*
 * Fills the shared sensitivity and level lists for one amplifier choice and, on request, stores a
 * default in the record. Both setup methods go through readChosenAmplifier, which turns the stored
 * text into an amplifier with its library data loaded. The level list depends on the stored
 * sensitivity, so sensitivities have to be set up first when the amplifier changes. The default
 * level comes from suggestedAmpLevel, which works on the specs alone and touches no state.
 */
#include "wizard/AmplifierChoices.h"

#include "tuning/Amp.h"
#include "tuning/AmpSpecs.h"
#include "tuning/AmplifierInfo.h"
#include "tuning/MissingAmplifierDataException.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

AmplifierChoices::AmplifierChoices(WizardContext& context)
    : m_context(context)
{
}

bool AmplifierChoices::sameAmplifier(const AmplifierInfo& a, const AmplifierInfo& b)
{
    return a.brand == b.brand && a.series == b.series && a.model == b.model;
}

bool AmplifierChoices::readChosenAmplifier(const std::string& ampChoiceName, AmplifierInfo& amplifier)
{
    if (!amplifier.fromXml(m_context.choices().textSv(ampChoiceName).getValue(Kst::InternalAddress(), false)))
        return false;
    // The library lists nothing for an amplifier without data; the screens
    // need to say so.
    if (m_context.library().amplifierFiles().count(amplifier) == 0)
        throw MissingAmplifierDataException(Amp(amplifier));
    // Reached only for an amplifier that has files in the library; callers can query its
    // sensitivities and levels afterwards.
    m_context.library().loadAmplifierData(amplifier);
    return true;
}

void AmplifierChoices::setupAmpSensitivityChoices(const std::string& ampChoiceName, bool selectFirst)
{
    Kst::SV<Kst::OxaString>& sensitivity = m_context.choices().textSv(ampChoiceName + "Sensitivity");
    AmplifierInfo amplifier;
    if (!readChosenAmplifier(ampChoiceName, amplifier))
        return;
    std::vector<Kst::OxaString> sensitivities;
    m_context.library().getAmpSensitivities(amplifier, sensitivities);
    // The list is first filled with the sensitivity already stored, which is the final result when
    // no default is wanted or the amplifier has no sensitivities.
    m_context.fillChoiceList(WizardSvIds::WizardGenericAmpSensitivityId, sensitivities,
                             sensitivity.getValue(Kst::InternalAddress(), false));
    if (selectFirst && !sensitivities.empty()) {
        sensitivity.setValue(sensitivities.front(), Kst::InternalAddress(), true);
        m_context.fillChoiceList(WizardSvIds::WizardGenericAmpSensitivityId, sensitivities, sensitivities.front());
    }
}

void AmplifierChoices::setupAmpLevelChoices(const std::string& ampChoiceName, bool selectSuggested)
{
    const std::string sensitivity =
        m_context.choices().textSv(ampChoiceName + "Sensitivity").getValue(Kst::InternalAddress(), false);
    Kst::SV<Kst::OxaString>& level = m_context.choices().textSv(ampChoiceName + "Level");
    AmplifierInfo amplifier;
    if (!readChosenAmplifier(ampChoiceName, amplifier))
        return;
    std::vector<Kst::OxaString> levels;
    m_context.library().getAmpLevels(amplifier, sensitivity, levels);
    m_context.fillChoiceList(WizardSvIds::WizardGenericAmpLevelId, levels,
                             level.getValue(Kst::InternalAddress(), false));
    // Without a request for the suggestion the stored level is left untouched, even if the new
    // list does not contain it.
    if (!selectSuggested)
        return;
    AmpSpecs specs;
    m_context.library().getAmpSpecs(amplifier, sensitivity, specs);
    const std::string suggestion = suggestedAmpLevel(specs, amplifier);
    level.setValue(suggestion, Kst::InternalAddress(), true);
    m_context.fillChoiceList(WizardSvIds::WizardGenericAmpLevelId, levels, suggestion);
}

// Starts at the middle position, picks a usual step from its maxInput and searches one way for a
// position with that step. For maxInput values 24, 20, 16, 14, 12 the middle is index 2 with 16,
// the step becomes 14, and the search upwards ends at index 3.
std::string AmplifierChoices::suggestedAmpLevel(const AmpSpecs& specs, const AmplifierInfo& amplifier)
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
    // Below 4 the wanted step is larger than the middle value, so the search turns round: with 6,
    // 4, 2, 1 it starts at index 2 and finds 4 at index 1.
    if (x < 4) {
        step = 4;
        upwards = false;
    } else if (x >= 4) {
        // The candidates ascend, so the last one that fits is the largest step not above x; 13
        // gives 12, and 25 gives 20.
        for (const float candidate : {4.0f, 8.0f, 12.0f, 14.0f, 17.0f, 20.0f}) {
            if (candidate <= x)
                step = candidate;
        }
    }
    // These amplifiers list their positions the other way round.
    if (amplifier.brand == "Ormun" && amplifier.series == "K-Lume")
        upwards = !upwards;

    // Stays at the middle position when the search finds no match.
    std::size_t chosen = middle;
    if (upwards) {
        for (std::size_t i = middle; i < count; ++i) {
            // An exact comparison: a position of 12.5 does not count as the 12 step.
            if (data[i].maxInput == step) {
                chosen = i;
                break;
            }
        }
    } else {
        // Stops before index 0, which also keeps the unsigned index from wrapping round.
        for (std::size_t i = middle; i >= 1; --i) {
            if (data[i].maxInput == step) {
                chosen = i;
                break;
            }
        }
    }
    // Index 0 can only result from data with a single position, where count / 2 is 0; the specs'
    // own suggestion is used then.
    return chosen >= 1 ? std::string(data[chosen].selection) : std::string(specs.suggestedSelection);
}
