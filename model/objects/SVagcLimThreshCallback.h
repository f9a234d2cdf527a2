#pragma once

#include "objects/ObjectCallback.h"

// Keeps the AGC's thresholds in order around its target window, whoever
// changes which setting: LimThreshold >= Target + Window and
// Low Threshold <= Target - Window - Max Gain. A direct change that would
// break a relation is pulled onto its boundary; a change of Target, Window or
// Max Gain pushes the dependent threshold along. Stands aside while its
// object recalls.
template <class T>
class SVagcLimThreshCallback : public Kst::ObjectCallback
{
public:
    static constexpr Kst::UWord TargetId = 1;
    static constexpr Kst::UWord MaxGainId = 2;
    static constexpr Kst::UWord WindowId = 3;
    static constexpr Kst::UWord LowThresholdId = 4;
    static constexpr Kst::UWord LimThresholdId = 7;

    SVagcLimThreshCallback();
    ~SVagcLimThreshCallback() override;

    void validateSvChange(Kst::OxaObject* object, Kst::SVBase* sv, Kst::OxaValue& value,
                          const Kst::GlobalAddress& requester) override;
    Kst::OxaString describe() override;
};

extern template class SVagcLimThreshCallback<float>;
