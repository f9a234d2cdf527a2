/*
 * Switches a mixer matrix between the user's crosspoints and the signal generator. Muting the user
 * inputs goes straight to the mixer and leaves the Mute SVs alone, so they still hold the user's
 * choice when reapplyUserMutes writes them back. init must collect the SV ids before it reapplies
 * them.
 */
#include "objects/zelMoravexMixer.h"

#include "abstractions/DeviceAbstraction.h"
#include "objects/MixerGains.h"
#include "statevars/SVBase.h"

void zelMoravexMixer::init(const Kst::OxaObjectSettings& settings)
{
    ProcessingObject::init(settings);
    m_mixer = getDAByName("da_Mixer");
    m_numInputs = attribute<Kst::UByte>("NumInputs");
    m_numOutputs = attribute<Kst::UByte>("NumOutputs");
    for (unsigned output = 1; output <= m_numOutputs; ++output) {
        // The last input gets no Mute SV. With 4 inputs and 2 outputs there are 6 ids, and output
        // 2, input 1 is at index 3.
        for (unsigned input = 1; input < m_numInputs; ++input)
            m_muteSvIds.push_back(svIdOf(numbered("Output", output) + "_" + numbered("Input", input) + "_Mute"));
    }
    reapplyUserMutes();
    muteGeneratorInput(true);
}

void zelMoravexMixer::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    ProcessingObject::onSvChange(sv, changed, source);
    if (isOwnChange(source) || !isActive() || !changed || definitionName(*sv) != "SignalGeneratorControl")
        return;
    applySignalGeneratorControl(svValue<Kst::UByte>(SignalGeneratorControlId));
}

void zelMoravexMixer::reapplyUserMutes()
{
    for (Kst::UWord svId : m_muteSvIds)
        setSvValue<signed char>(svId, svValue<signed char>(svId), getObjectAddress());
}

void zelMoravexMixer::muteUserInputs(bool muted)
{
    for (Kst::ULong output = 0; output < m_numOutputs; ++output) {
        // Adding to input instead of subtracting from the count keeps the bound right even when
        // the count is 0.
        for (Kst::ULong input = 0; input + 1 < m_numInputs; ++input)
            MixerGains::mute(*m_mixer, output, input, muted);
    }
}

void zelMoravexMixer::muteGeneratorInput(bool muted)
{
    for (Kst::ULong output = 0; output < m_numOutputs; ++output)
        MixerGains::mute(*m_mixer, output, m_numInputs - 1u, muted);
}

void zelMoravexMixer::applySignalGeneratorControl(Kst::UByte control)
{
    if (control == 1 || control == 2) {
        muteUserInputs(true);
        // Control 1 opens the generator input, control 2 mutes it as well.
        muteGeneratorInput(control == 2);
        return;
    }
    reapplyUserMutes();
    muteGeneratorInput(true);
}
