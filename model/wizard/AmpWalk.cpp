/*
 * Carries an output's amplifier from the user's pick to a stored sensitivity and level. The texts
 * live in the choice record under names built from the output's amplifier choice name, while
 * m_state keeps marks per output between screens. classifyChosenAmp reads the pick, listChosenAmp
 * decides whether it differs from the remembered amplifier, and the prepare and store methods then
 * serve the sensitivity and level screens. ampChanged links these steps: while set, it makes the
 * new amplifier's defaults be selected, and the prepare methods clear it so that a second visit
 * keeps the user's own pick.
 */
#include "wizard/AmpWalk.h"

#include "tuning/CabinetInfo.h"
#include "wizard/AmplifierChoices.h"
#include "wizard/CMoravexWizardState.h"
#include "wizard/OutputLayout.h"
#include "wizard/WizardContext.h"
#include "wizard/WizardSvIds.h"

#include <algorithm>

AmpWalk::AmpWalk(WizardContext& context, OutputLayout& outputs, AmplifierChoices& amplifiers)
    : m_context(context)
    , m_outputs(outputs)
    , m_amplifiers(amplifiers)
{
}

bool AmpWalk::flag(const std::array<bool, 6>& flags, int output)
{
    // The lower bound is tested before the cast, because -1 would turn into a huge index.
    return output >= 0 && output < 6 && flags[static_cast<std::size_t>(output)];
}

// The remembered amplifiers, ampChanged and the previous sensitivities are left as they are, so
// listChosenAmp still compares a new pick with the amplifier known from before the run.
void AmpWalk::resetForRun()
{
    for (int output = 0; output < 6; ++output) {
        const auto index = static_cast<std::size_t>(output);
        m_state.outputPowered[index] = false;
        m_state.customAmp[index] = false;
        m_state.kLumeAmp[index] = false;
        m_state.adjustSensitivity[index] = false;
        // The bridge mode is kept in the choice record and not in m_state, so it has to be reset
        // there.
        m_context.choices().setText(m_outputs.getAmpChoiceName(output) + "BridgeMode", "No");
    }
    m_state.bridgePending = false;
    m_state.steppingBack = false;
}

AmplifierInfo AmpWalk::classifyChosenAmp(int output)
{
    using Machine = CMoravexWizardState;
    Machine& machine = m_context.machine();
    const auto index = static_cast<std::size_t>(output);
    const std::string ampChoice = m_outputs.getAmpChoiceName(output);
    // The machine holds one value of each kind for the output at hand, while m_state keeps them
    // per output. Both are cleared first, so that nothing from the previous output or pick remains
    // when no branch below applies or the read throws.
    machine.SetCustomAmpSelectedValue(Machine::eCustomAmpSelected::No);
    machine.SetUsingKLumeAmpValue(Machine::eUsingKLumeAmp::No);
    machine.SetAdjustAmpSensitivityValue(Machine::eAdjustAmpSensitivity::No);
    m_state.customAmp[index] = false;
    m_state.kLumeAmp[index] = false;
    m_state.adjustSensitivity[index] = false;

    AmplifierInfo amplifier;
    amplifier.fromXml(m_context.choices().textSv(ampChoice).getValue(Kst::InternalAddress(), false));
    if (amplifier.brand == "Custom") {
        machine.SetCustomAmpSelectedValue(Machine::eCustomAmpSelected::Yes);
        m_state.customAmp[index] = true;
    } else if (amplifier.series == "K-Lume") {
        machine.SetUsingKLumeAmpValue(Machine::eUsingKLumeAmp::Yes);
        m_state.kLumeAmp[index] = true;
    } else {
        // Only an amplifier that is neither Custom nor K-Lume is looked up in the library. A text
        // that cannot be read leaves the list empty, and a single sensitivity leaves nothing to
        // adjust, so in both cases the mark stays off.
        AmplifierInfo loaded;
        std::vector<Kst::OxaString> sensitivities;
        if (m_amplifiers.readChosenAmplifier(ampChoice, loaded))
            m_context.library().getAmpSensitivities(loaded, sensitivities);
        if (sensitivities.size() > 1) {
            machine.SetAdjustAmpSensitivityValue(Machine::eAdjustAmpSensitivity::Yes);
            m_state.adjustSensitivity[index] = true;
        }
    }
    return amplifier;
}

void AmpWalk::listChosenAmp(int output, const AmplifierInfo& amplifier)
{
    const auto index = static_cast<std::size_t>(output);
    const std::string ampChoice = m_outputs.getAmpChoiceName(output);
    m_state.ampChanged[index] = !AmplifierChoices::sameAmplifier(amplifier, m_state.outputAmpInfos[index]);
    // The sensitivities go first: when the amplifier changed, this stores the new sensitivity, and
    // the level list on the next line is built for the sensitivity found in the record.
    m_amplifiers.setupAmpSensitivityChoices(ampChoice, m_state.ampChanged[index]);
    m_amplifiers.setupAmpLevelChoices(ampChoice, m_state.ampChanged[index]);
}

void AmpWalk::validateAmpChoice(const std::string& choiceName)
{
    WizardInfo& library = m_context.library();
    const std::string text = m_context.choices().text(choiceName);
    AmplifierInfo amplifier;
    if (amplifier.fromXml(text)) {
        // Entries are compared by brand, series and model after parsing, so a choice whose text
        // differs in other details still counts as known and is not overwritten.
        for (const Kst::OxaString& entry : library.amplifierList()) {
            AmplifierInfo known;
            if (known.fromXml(entry) && AmplifierChoices::sameAmplifier(known, amplifier))
                return;
        }
    }
    if (library.amplifierList().empty()) {
        m_context.reportFlowError("Error: " + std::string(amplifier.brand) + " " + std::string(amplifier.series) + " "
                                  + std::string(amplifier.model) + " was not found and not defaulted");
        return;
    }
    m_context.choices().setText(choiceName, library.amplifierList().front());
}

void AmpWalk::prepareAmpSensitivities(int output)
{
    const auto index = static_cast<std::size_t>(output);
    const std::string ampChoice = m_outputs.getAmpChoiceName(output);
    m_amplifiers.setupAmpSensitivityChoices(ampChoice, m_state.ampChanged[index]);
    // The default has now been applied once. Were the mark left set, returning to this screen
    // would select the first sensitivity again over the one the user picked.
    m_state.ampChanged[index] = false;
    // Read after the list setup, which may just have stored a new default; storeAmpSensitivity
    // compares the pick with this value.
    m_state.previousSensitivity[index] = m_context.choices().text(ampChoice + "Sensitivity");
}

void AmpWalk::storeAmpSensitivity(int output)
{
    WizardChoiceRecord& choices = m_context.choices();
    const std::string ampChoice = m_outputs.getAmpChoiceName(output);
    choices.setText(ampChoice + "Sensitivity", m_context.choiceListText(WizardSvIds::WizardGenericAmpSensitivityId));
    // The suggested level depends on the sensitivity, so it is selected again only when that
    // differs. Confirming the same sensitivity keeps a level the user chose earlier.
    if (choices.text(ampChoice + "Sensitivity") != m_state.previousSensitivity[static_cast<std::size_t>(output)])
        m_amplifiers.setupAmpLevelChoices(ampChoice, true);
}

void AmpWalk::prepareAmpLevels(int output)
{
    const auto index = static_cast<std::size_t>(output);
    // One level list serves all the outputs, so it is filled anew for this output even when its
    // amplifier did not change.
    m_amplifiers.setupAmpLevelChoices(m_outputs.getAmpChoiceName(output), m_state.ampChanged[index]);
    m_state.ampChanged[index] = false;
}

void AmpWalk::showStoredAmpLevel(int output)
{
    // The stored level is shown when the list offers it.
    Kst::SVBase& list = m_context.sv(WizardSvIds::WizardGenericAmpLevelId);
    const std::string level = m_context.choices().text(m_outputs.getAmpChoiceName(output) + "Level");
    const auto& levels = list.getEnumList();
    // A level that the list lacks, for instance one stored for another sensitivity, leaves the
    // list's selection alone.
    if (std::find(levels.begin(), levels.end(), level) != levels.end())
        list.setValueString(level, Kst::InternalAddress(), true);
}

void AmpWalk::storeAmpLevel(int output)
{
    m_context.choices().setText(m_outputs.getAmpChoiceName(output) + "Level",
                                m_context.choiceListText(WizardSvIds::WizardGenericAmpLevelId));
}

bool AmpWalk::setSpeakerAmps(const CabinetInfo& speaker, bool changed, int first, int end)
{
    // The range is half open and cut off at six outputs: first 4 and end 8 handles outputs 4 and
    // 5.
    for (int output = first; output < end && output < 6; ++output) {
        const auto index = static_cast<std::size_t>(output);
        // Stored for unpowered speakers too, so an output that had a powered speaker before loses
        // its mark; its other marks and its amplifier choice stay for the amplifier screens.
        m_state.outputPowered[index] = speaker.powered;
        if (!speaker.powered)
            continue;
        // The output has no amplifier of the user's: nothing of one chosen
        // there earlier may steer its screens.
        m_state.customAmp[index] = false;
        m_state.kLumeAmp[index] = false;
        m_state.adjustSensitivity[index] = false;
        m_state.ampChanged[index] = changed;
        const std::string ampChoice = m_outputs.getAmpChoiceName(output);
        const auto& powered = m_context.library().poweredSpeakerList();
        const auto own = std::find_if(powered.begin(), powered.end(), [&speaker](const Kst::OxaString& xml) {
            AmplifierInfo amplifier;
            return amplifier.fromXml(xml) && amplifier.brand == speaker.brand && amplifier.series == speaker.series
                   && amplifier.model == speaker.model;
        });
        if (own == powered.end()) {
            m_context.reportFlowError("Error: " + std::string(speaker.brand) + " " + std::string(speaker.series) + " "
                                      + std::string(speaker.model) + " was not found.");
            // The output that failed already has its powered mark set and its other marks cleared,
            // but its amplifier choice keeps the former text.
            return false;
        }
        // The entry must be in the record before the two calls below, as they read the amplifier
        // back by its choice name.
        m_context.choices().setText(ampChoice, *own);
        m_amplifiers.setupAmpSensitivityChoices(ampChoice, changed);
        m_amplifiers.setupAmpLevelChoices(ampChoice, changed);
    }
    return true;
}
