/*
 * Opens at most one mixer input at a time by rewriting the mute of every input. Both the source
 * choice and the generator control end in selectSource, so the two share one rule. init also
 * builds the list of source names that the user chooses from.
 */
#include "objects/zelMoravexRouter1ofN.h"

#include "abstractions/DeviceAbstraction.h"
#include "objects/MixerGains.h"
#include "statevars/SV.h"

void zelMoravexRouter1ofN::init(const Kst::OxaObjectSettings& settings)
{
    ProcessingObject::init(settings);
    m_mixer = getDAByName("da_Mixer");
    m_numInputs = attribute<Kst::UByte>("NumInputs");
    // std::bad_cast when the definition gives SourceSelect another type.
    auto& sourceSelect = dynamic_cast<Kst::SV<Kst::UByte>&>(svById(svIdOf("SourceSelect")));
    // The last input is left out: NumInputs 5 gives four names, and entry k of the list is mixer
    // input k, counted from 0.
    for (Kst::ULong input = 1; input < m_numInputs; ++input)
        m_sourceNames.push_back(numbered("Input", input));
    sourceSelect.setEnumList(m_sourceNames);
    selectSource(svValue<Kst::UByte>(sourceSelect.getId()));
}

void zelMoravexRouter1ofN::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    ProcessingObject::onSvChange(sv, changed, source);
    if (!isActive() || !changed)
        return;
    const Kst::OxaString name = definitionName(*sv);
    if (name == "SourceSelect")
        selectSource(svValue<Kst::UByte>(sv->getId()));
    else if (name == "SignalGeneratorControl")
        applySignalGeneratorControl(svValue<Kst::UByte>(SignalGeneratorControlId), svValue<Kst::UByte>(SourceSelectId));
}

void zelMoravexRouter1ofN::selectSource(Kst::ULong k)
{
    for (Kst::ULong input = 0; input < m_numInputs; ++input)
        MixerGains::mute(*m_mixer, 0, input, input != k);
}

void zelMoravexRouter1ofN::applySignalGeneratorControl(Kst::UByte control, Kst::UByte source)
{
    if (control == 1)
        selectSource(m_numInputs - 1);
    else if (control == 2)
        selectSource(m_numInputs);
    else
        selectSource(source);
}
