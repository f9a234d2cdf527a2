#pragma once

#include "objects/ProcessingObject.h"

// Picks the analyser's source among fifteen signals, or equal-power sums of
// them, by RouteSelect. Routes 13 to 19 are the processor's seven inputs,
// named after the sources routed to them.
class zelMoravexRTARouter : public ProcessingObject
{
public:
    static constexpr Kst::UWord RouteSelectId = 0;
    static constexpr Kst::ULong Inputs = 15;

    using ProcessingObject::ProcessingObject;

    void init(const Kst::OxaObjectSettings& settings) override;
    void onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source) override;

    // Mutes every input, then opens the route's inputs at its gain;
    // KstException for a route it does not know, with everything muted.
    void applyRoute(Kst::UByte route);
    // Taken in init only: a later change of the input routing leaves them.
    void updateInputNames();

private:
    Kst::DeviceAbstraction* m_mixer = nullptr;
};
