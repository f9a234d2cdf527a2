#pragma once

#include "objects/ProcessingObject.h"

// Feeds its one output from the source, or equal-power sum of sources, that
// its RouteMix attribute names. The last input carries the signal generator,
// which SignalGeneratorControl may put in place of the program or silence
// everything with.
class zelMoravexFixedRouter : public ProcessingObject
{
public:
    static constexpr Kst::UWord SignalGeneratorControlId = 0;

    using ProcessingObject::ProcessingObject;

    void init(const Kst::OxaObjectSettings& settings) override;
    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;

    // Mutes every input, then opens what the control asks for. Raises
    // numInputsException when a source is out of NumInputs' reach and
    // KstException for an unknown RouteMix; what was opened before stays.
    void applyRouteMix(Kst::UByte control);

private:
    Kst::ULong m_numInputs = 0;
    Kst::DeviceAbstraction* m_mixer = nullptr;
    Kst::OxaString m_routeMix;
};
