#pragma once

#include "objects/ProcessingObject.h"

#include <vector>

// Mixes NumInputs inputs to NumOutputs outputs; the user sets every
// crosspoint but those of the last input, which carries the signal
// generator. SignalGeneratorControl may put the generator in place of the
// program or silence everything; back at 0 the user's mutes return.
class zelMoravexMixer : public ProcessingObject
{
public:
    static constexpr Kst::UWord SignalGeneratorControlId = 0;

    using ProcessingObject::ProcessingObject;

    void init(const Kst::OxaObjectSettings& settings) override;
    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;

    // Sets every user Mute SV again to its own value, as this object: the
    // bindings write p_Mute again and the mixer ignores its own change.
    void reapplyUserMutes();
    void muteUserInputs(bool muted);
    void muteGeneratorInput(bool muted);
    void applySignalGeneratorControl(Kst::UByte control);

private:
    Kst::UByte m_numInputs = 0;
    Kst::UByte m_numOutputs = 0;
    Kst::DeviceAbstraction* m_mixer = nullptr;
    // Output-major: (o - 1) (numInputs - 1) + (i - 1).
    std::vector<Kst::UWord> m_muteSvIds;
};
